#pragma once
#include <string_view>

#include "door/framework/door.hpp"

// The sysop's two-row status bar and the caller's time limit; local screen only.
namespace door {

void DrawStatusBar(Door& door);
void UpdateClock(Door& door);
void CheckTimeLimit(Door& door);
void WarnTimeLeft(Door& door);
void ShowNotice(Door& door, std::string_view text);

// floor((EndSeconds - now) / 60)
double MinutesLeft(Door& door);
// Leading blank when not negative: " 45", "-1".
std::string SignedNumberText(double value);

}  // namespace door
