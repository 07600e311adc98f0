#pragma once
#include "door/framework/door.hpp"

// Every road out of the call: the line is handed back to the BBS with DTR raised.
namespace door {

enum class Order { RegisterFirst, FilesFirst };

void ReleaseLine(Door& door, Order order);
void RestoreCom2Address(Door& door);

[[noreturn]] void CloseDoor(Door& door);
[[noreturn]] void ReturnToBbs(Door& door);
[[noreturn]] void ForceReturn(Door& door);
[[noreturn]] void EndForInactivity(Door& door);
[[noreturn]] void EndForLostCarrier(Door& door);
// The local console went away (its terminal closed) during local play.
[[noreturn]] void EndWithoutCaller(Door& door);

}  // namespace door
