#include "door/framework/output.hpp"

#include <cmath>
#include <string>

#include "common/text_format.hpp"
#include "door/framework/exits.hpp"
#include "door/framework/failure.hpp"
#include "door/framework/hot_keys.hpp"
#include "door/framework/input.hpp"
#include "door/framework/monitors.hpp"
#include "door/framework/status_line.hpp"

namespace door {
namespace {

constexpr ColourInfo kColours[kColourCount] = {
    {4, 0, "[0;31;40m"},  {6, 0, "[0;33;40m"},  {7, 0, "[0;37;40m"},  {9, 0, "[1;34;40m"},
    {10, 0, "[1;32;40m"}, {12, 0, "[1;31;40m"}, {14, 0, "[1;33;40m"}, {15, 0, "[1;37;40m"},
};

// A modem that holds CTS low this long is treated like a lost carrier rather than hanging the door.
constexpr double kCtsWaitLimit = 30.0;

// Output is gathered and goes out in one write when the door is about to wait, or at this size.
constexpr std::size_t kOutboxLimit = 4096;

// In ANSI mode the clear also goes out as ESC[2J ESC[H: a terminal built for BBSes has already
// cleared on the form feed, any other ANSI terminal clears on the sequence instead of drawing
// each screen over the last.
std::string CallerText(const Door& door, const std::string& text) {
  if (text == door.info.FormFeed && !door.term.EscapePrefix.empty()) return text + "\x1b[2J\x1b[H";
  return text;
}

}  // namespace

const ColourInfo& Info(Colour colour) { return kColours[static_cast<std::size_t>(colour)]; }

void SendToCaller(Door& door, std::string_view bytes) {
  if (IsLocal(door) || bytes.empty()) return;
  door.outbox.append(bytes);
  if (door.outbox.size() >= kOutboxLimit) FlushCaller(door);
}

void FlushCaller(Door& door) {
  if (door.outbox.empty() || !door.line) return;
  // Taken first: if CTS never comes the call ends, and these bytes go nowhere.
  const std::string bytes = std::move(door.outbox);
  door.outbox.clear();
  WaitForCts(door);
  try {
    door.line->Send(bytes);
  } catch (const platform::LineError& error) {
    Fail(failure::kDeviceIo, error.what());
  }
}

int PageThreshold(const Door& door) {
  if (door.info.LocalMode == 1) return 21;
  // No screen has 256 lines; a length outside 0..255 (a typo, a sign) counts as none given,
  // which also keeps the conversion and the subtraction below within an int.
  constexpr double kNoScreenThisTall = 256;
  double length = common::NumericValue(door.info.DropLines[21]);
  if (!(length >= 0 && length < kNoScreenThisTall)) length = 0;
  const int threshold = static_cast<int>(length) - 2;
  // A threshold of 1 is met again by the More prompt's own answer line, forever: pause at 2.
  return threshold == 1 ? 2 : threshold;
}

void WaitForCts(Door& door) {
  if (IsLocal(door) || door.trapEntered) return;
  const double limit = door.clock.Seconds() + kCtsWaitLimit;
  while (!door.line->Cts()) {
    if (door.hangup.Received() || !door.line->Carrier()) return;  // CheckCarrier ends the call
    if (door.clock.Seconds() > limit) {
      if (door.leaving) return;  // the last words of an exit go out as they can
      EndForLostCarrier(door);
    }
    PublishToMonitors(door);
    door.waiter.Wait({door.hangup.WaitDescriptor()}, 0.05);
  }
}

void WriteText(Door& door) {
  ServiceHotKeys(door);
  UpdateClock(door);
  TerminalState& term = door.term;
  if (term.SameLine == 1) {
    term.SameLine = 0;
    door.screen.Write(term.PendingText);
    if (!IsLocal(door)) {
      SendToCaller(door, term.PendingControl);
      term.PendingControl.clear();
      SendToCaller(door, CallerText(door, term.PendingText));
      CheckCarrier(door);
    }
  } else {
    ++term.LinesShown;
    door.screen.Write(term.PendingText);
    door.screen.NewLine();
    if (!IsLocal(door)) {
      SendToCaller(door, term.PendingControl);
      term.PendingControl.clear();
      SendToCaller(door, CallerText(door, term.PendingText) + "\r");
      SendToCaller(door, door.info.LineFeed);
      CheckCarrier(door);
    }
  }
  if (term.LinesShown == PageThreshold(door)) MorePrompt(door);
  CheckTimeLimit(door);
  WarnTimeLeft(door);
  term.PendingText.clear();
  term.SameLine = 0;
}

void EmitColourText(Door& door) {
  TerminalState& term = door.term;
  door.screen.Write(term.PendingText);
  CheckCarrier(door);
  if (!IsLocal(door)) {
    SendToCaller(door, term.PendingControl);
    SendToCaller(door, CallerText(door, term.PendingText));
  }
  term.PendingText.clear();
  term.PendingControl.clear();
}

void SetColour(Door& door, Colour colour) {
  ServiceHotKeys(door);
  const ColourInfo& info = Info(colour);
  door.screen.SetColour(info.fg, info.bg);
  door.term.PendingControl = door.term.ColourStrings[static_cast<std::size_t>(colour)];
  EmitColourText(door);
}

void MoveCursor(Door& door, int row, int column, Prefix prefix) {
  const std::string escape = prefix == Prefix::Esc ? std::string("\x1b") : door.term.EscapePrefix;
  door.term.PendingControl = escape + "[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  door.term.SameLine = 1;
  WriteText(door);
  door.screen.MoveCursor(row, column);
}

void ClearScreen(Door& door) {
  door.term.PendingText = door.info.FormFeed;
  door.term.SameLine = 0;
  WriteText(door);
  DrawStatusBar(door);
}

void AnsiOn(Door& door) {
  door.term.EscapePrefix = "\x1b";
  for (std::size_t i = 0; i < kColourCount; ++i) {
    door.term.ColourStrings[i] = std::string("\x1b") + kColours[i].ansi;
  }
}

void AnsiOff(Door& door) {
  door.term.EscapePrefix.clear();
  for (auto& sequence : door.term.ColourStrings) sequence.clear();
}

void WriteInColour(Door& door, std::string_view text, Colour colour) {
  door.term.PendingText = std::string(text);
  SetColour(door, colour);
}

void EndLine(Door& door) {
  door.term.PendingText.clear();
  WriteText(door);
}

void WriteLine(Door& door, std::string_view text) {
  door.term.PendingText = std::string(text);
  WriteText(door);
}

void Bell(Door& door) {
  door.term.PendingControl = "\a";
  door.term.PendingText.clear();
  WriteText(door);
}

}  // namespace door
