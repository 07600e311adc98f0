#pragma once
#include "door/framework/door.hpp"

// Line input from the local keyboard or the caller, with echo, type-ahead and the time-outs.
namespace door {

inline constexpr const char* kInactivityMinutes = "5";

void ReadInput(Door& door);
void PressEnter(Door& door);
void MorePrompt(Door& door);
void CheckCarrier(Door& door);

// Sleeps until a key, a caller byte or a signal may be waiting, or until the clock reaches
// `untilSeconds`; the local screen is brought up to date first.
void WaitForInput(Door& door, double untilSeconds);

}  // namespace door
