#include "door/framework/error_trap.hpp"

#include <cstdint>
#include <string>

#include "door/framework/exits.hpp"
#include "door/framework/failure.hpp"
#include "door/framework/output.hpp"
#include "door/framework/status_line.hpp"
#include "platform/dos_files.hpp"

namespace door {
namespace {

// A number item of the log: sign place, digits, one blank after.
std::string NumberItem(long long value) { return SignedNumberText(static_cast<double>(value)) + " "; }

void ShowFailure(Door& door, int errorNumber, int lineNumber) {
  const std::string message = FailureMessage(errorNumber);
  if (!message.empty()) WriteLine(door, message);
  WriteLine(door, "Please notify SYSOP: Pgm failure in " + door.info.ProgramTitle);
  WriteLine(door, "Error " + SignedNumberText(errorNumber) + " in line " + SignedNumberText(lineNumber));
  door.term.LinesShown = 1;
  EndLine(door);
  WriteInColour(door, "\xAE Closing Door and Returning to your BBS -- Please Wait \xAF", Colour::c15_0);
  EndLine(door);
}

}  // namespace

std::string ErrorLogLine(const std::string& title, int errorNumber, int lineNumber, const std::string& date,
                         const std::string& time) {
  const auto number16 = static_cast<std::int16_t>(errorNumber);
  return title + " ERROR" + NumberItem(number16) + "at line" + NumberItem(lineNumber) + "on " + date + " at " + time +
         "\r\n";
}

std::string FailureMessage(int errorNumber) {
  switch (errorNumber) {
    case failure::kFileNotFound: return "File not found";
    case failure::kDeviceIo: return "Comm Port I/O Error";
    case failure::kBadFileName: return "Bad file name specified";
    case failure::kPermissionDenied: return "Permission denied";
    default: return {};
  }
}

void ErrorTrap(Door& door, int errorNumber, int lineNumber) {
  door.trapEntered = true;
  door.leaving = true;
  try {
    platform::AppendToFile(platform::ResolveDosName("DPERR.LOG"),
                           ErrorLogLine(door.info.ProgramTitle, errorNumber, lineNumber, door.clock.Date(),
                                        platform::TimeText(door.clock.Time())));
  } catch (const platform::FileError&) {
    // Without a log the caller must still get the messages and the line back.
  }
  try {
    ShowFailure(door, errorNumber, lineNumber);
  } catch (const RuntimeFailure&) {
    // The line itself failed; skip the rest of the messages.
  } catch (const EndOfCall&) {
    // The carrier or the time limit ended the messages early; the line is already released.
  }
  ReleaseLine(door, Order::RegisterFirst);
  door.renderer.Present(door.screen);
  door.endReason = "Error " + std::to_string(errorNumber) + " in line " + std::to_string(lineNumber);
  throw EndOfCall{kStatusAfterTrap};
}

}  // namespace door
