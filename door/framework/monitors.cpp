/*
 * Keeps the sysop's monitors informed. ListenForMonitors opens the socket, PublishToMonitors sends
 * the screen with a status built from the door's state, and EndMonitors sends a last picture and
 * the end reason. Each step does nothing when the door has no monitors.
 */
#include "door/framework/monitors.hpp"

#include "platform/process_id.hpp"

namespace door {
namespace {

platform::NodeStatus StatusOf(const Door& door) {
  // The minutes exactly as the bar shows them, without the blank kept for a sign.
  std::string minutes = door.status.LastShownMinutes;
  // Example: " 12" becomes "12".
  if (minutes.starts_with(' ')) minutes.erase(0, 1);
  return platform::NodeStatus{door.monitorName, door.info.CallerName, minutes, door.activity};
}

}  // namespace

void ListenForMonitors(Door& door) {
  if (!door.monitors) return;
  door.monitorName = door.info.NodeNumber.empty() ? platform::ProcessIdText() : door.info.NodeNumber;
  if (door.monitors->Listen(door.monitorName)) platform::InstallCrashCleanup(*door.monitors);
}

void PublishToMonitors(Door& door) {
  if (door.monitors && !door.monitors->SocketPath().empty()) door.monitors->Publish(door.screen, StatusOf(door));
}

void EndMonitors(Door& door) {
  if (!door.monitors) return;
  PublishToMonitors(door);
  door.monitors->End(door.endReason);
}

}  // namespace door
