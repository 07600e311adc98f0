#include "door/framework/exits.hpp"

#include <algorithm>
#include <string>

#include "door/framework/failure.hpp"
#include "door/framework/input.hpp"
#include "door/framework/output.hpp"

namespace door {
namespace {

[[noreturn]] void End(Door& door, int status, std::string_view why) {
  door.endReason = why;
  door.renderer.Present(door.screen);
  throw EndOfCall{status};
}

}  // namespace

void ReleaseLine(Door& door, Order order) {
  // The door keeps no file open across a step that can end the call (files are read whole and
  // replaced through a temporary file), so the line is the only thing left to close.
  if (!door.line || door.lineReleased) return;
  door.lineReleased = true;
  try {
    FlushCaller(door);
  } catch (const RuntimeFailure&) {
    // The line failed under the last words; it is handed back all the same.
  }
  if (order == Order::RegisterFirst) door.line->RaiseDtr();
  door.line->Release();
  if (order == Order::FilesFirst) door.line->RaiseDtr();
}

void RestoreCom2Address(Door&) {
  // Linux's serial driver owns the port addresses: start-up saved the standard bytes and patched
  // nothing, so nothing is written back. A platform with a BIOS data area would put SavedCom2Low
  // and SavedCom2High back here for COM2: when they differ from 248 and 2.
}

void CloseDoor(Door& door) {
  door.leaving = true;
  ReleaseLine(door, Order::RegisterFirst);
  RestoreCom2Address(door);
  End(door, 0, "Time limit");
}

void ReturnToBbs(Door& door, std::string_view why) {
  door.leaving = true;
  door.term.LinesShown = 1;
  EndLine(door);
  WriteInColour(door, "\xAE ", Colour::c15_0);
  WriteInColour(door, "Closing Door and Returning to ", Colour::c9_0);
  WriteInColour(door, "BBS", Colour::c12_0);
  WriteInColour(door, " ....", Colour::c9_0);
  WriteInColour(door, " \xAF", Colour::c15_0);
  EndLine(door);
  ReleaseLine(door, Order::FilesFirst);
  RestoreCom2Address(door);
  End(door, 0, why);
}

void ForceReturn(Door& door) {
  door.leaving = true;
  WriteText(door);
  WriteText(door);
  WriteInColour(door, "Sysop has requested that you return to ", Colour::c12_0);
  WriteInColour(door, door.info.BbsName, Colour::c14_0);
  EndLine(door);
  EndLine(door);
  door.term.LinesShown = 1;
  EndLine(door);
  WriteInColour(door, "\xAE Closing Door and Returning you to your BBS -- Please Wait \xAF", Colour::c15_0);
  EndLine(door);
  ReleaseLine(door, Order::FilesFirst);
  End(door, 0, "Sent back by the sysop");
}

void EndForInactivity(Door& door) {
  door.leaving = true;
  door.term.PendingText = std::string("No input in ") + kInactivityMinutes + " minutes!  Returning to BBS.";
  WriteText(door);
  ReleaseLine(door, Order::FilesFirst);
  End(door, 0, std::string("No input for ") + kInactivityMinutes + " minutes");
}

void EndForLostCarrier(Door& door) {
  door.leaving = true;
  platform::ScreenModel& screen = door.screen;
  screen.SetWindow(1, 25);
  screen.ClearWindow();
  for (int i = 0; i < 4; ++i) screen.NewLine();
  screen.SetColour(12, 0);
  // A name of 49 characters or more leaves no room to centre: start in column 1.
  const int column = std::max(1, (51 - static_cast<int>(door.info.BbsName.size())) / 2);
  screen.MoveCursor(5, column);
  screen.Write("Carrier Dropped - Returning to " + door.info.BbsName);
  ReleaseLine(door, Order::FilesFirst);
  End(door, 0, "Carrier Dropped");
}

void EndWithoutCaller(Door& door) {
  door.leaving = true;
  ReleaseLine(door, Order::FilesFirst);
  End(door, 0, "The console went away");
}

}  // namespace door
