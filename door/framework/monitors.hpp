#pragma once
#include "door/framework/door.hpp"

// The sysop's monitors: the door's screen and status as they watch it, and the end of the call.
namespace door {

// Opens the node's monitor socket, named after its node number or else the process id. A door
// that cannot listen goes on without monitors.
void ListenForMonitors(Door& door);
// Hands the monitors the local screen and status; called where the door is about to wait.
void PublishToMonitors(Door& door);
// The last screen and why the call ended; the socket goes away.
void EndMonitors(Door& door);

}  // namespace door
