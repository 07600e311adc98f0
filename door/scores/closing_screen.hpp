#pragma once
#include "door/framework/door.hpp"

namespace door {

// "Returning to «BBS» ..." after a game; returns after Enter, the goodbye follows.
void ClosingScreen(Door& door);

}  // namespace door
