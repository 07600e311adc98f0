#include <cstdio>
#include <exception>

#include "door/framework/error_trap.hpp"
#include "door/framework/failure.hpp"
#include "door/framework/monitors.hpp"
#include "door/scores/program_flow.hpp"

namespace door {
namespace {

// No failure of its own number: the log still tells the sysop where it happened.
constexpr int kInternalFailure = 51;

}  // namespace

int RunCall(Door& door, const std::string& commandLine, const CallOptions& options) {
  try {
    try {
      Startup(door, commandLine, options);
      RunDoor(door);
    } catch (const RuntimeFailure& failure) {
      // Without a line (it could not be opened) the trap's messages reach no caller: say why to
      // whoever started the door, the BBS's log most often.
      if (!door.line && door.info.LocalMode != 1) std::fprintf(stderr, "piptum: %s\n", failure.what());
      ErrorTrap(door, failure.number, failure.line);
    } catch (const std::exception&) {
      ErrorTrap(door, kInternalFailure, 0);
    }
  } catch (const EndOfCall& end) {
    EndMonitors(door);
    return end.status;
  }
  EndMonitors(door);
  return 0;
}

}  // namespace door
