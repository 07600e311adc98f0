#pragma once
#include <string>

#include "door/framework/door.hpp"
#include "door/framework/startup.hpp"

namespace door {

// The door's journey after start-up: title, score load and account check, the menu loop,
// the one game, the closing screen. Ends the call; never returns normally.
void RunDoor(Door& door);

// A whole call from start-up to the hand-back; returns the program's exit status.
int RunCall(Door& door, const std::string& commandLine, const CallOptions& options);

}  // namespace door
