#pragma once
#include <string_view>

#include "door/framework/door.hpp"

// Every road out of the call: the line is handed back to the BBS with DTR raised.
namespace door {

enum class Order { RegisterFirst, FilesFirst };

void ReleaseLine(Door& door, Order order);
void RestoreCom2Address(Door& door);

[[noreturn]] void CloseDoor(Door& door);
// `why` is what the sysop's monitors are told.
[[noreturn]] void ReturnToBbs(Door& door, std::string_view why = "Returned to the BBS");
[[noreturn]] void ForceReturn(Door& door);
[[noreturn]] void EndForInactivity(Door& door);
[[noreturn]] void EndForLostCarrier(Door& door);
// The local console went away (its terminal closed) during local play.
[[noreturn]] void EndWithoutCaller(Door& door);

}  // namespace door
