#pragma once
#include "door/framework/door.hpp"

namespace door {

// F7: the sysop and the caller type to each other until the sysop presses F8 or ESC.
// The time spent chatting is given back to the caller.
void SysopChat(Door& door);

}  // namespace door
