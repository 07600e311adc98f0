#pragma once
#include <optional>

#include "door/framework/door.hpp"

// The sysop's keys at the console, acted on between two steps of whatever the door is doing.
namespace door {

// Start-up binds the keys: F7 only for a remote caller, F10 always, F8 as ESC.
void ArmHotKeys(Door& door);
// Reads what was typed at the console; runs the chat for F7 and sends the caller back for F10.
// Other keys wait in the door's key queue for the input routines.
void ServiceHotKeys(Door& door);
// The next key typed at the console, if any (after servicing the hot keys).
std::optional<platform::Key> TakeLocalKey(Door& door);

}  // namespace door
