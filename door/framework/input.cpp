/*
 * Reads one line of input from the console queue, the caller's line or type-ahead left over from
 * an earlier line, and echoes it to both sides. ReadInput loops over TakeKey and sleeps in
 * WaitForInput when nothing is waiting. The call ends when five minutes pass after the read began
 * without Enter, or when the carrier or the console goes away. Anything typed after a semicolon is
 * kept as TypeAhead and served first by later reads. PressEnter and MorePrompt are prompts built
 * on ReadInput.
 */
#include "door/framework/input.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "common/text_format.hpp"
#include "door/framework/exits.hpp"
#include "door/framework/hot_keys.hpp"
#include "door/framework/monitors.hpp"
#include "door/framework/output.hpp"

namespace door {
namespace {

constexpr std::size_t kLongestLine = 255;

// Type-ahead is served before any carrier check; console keys come before caller bytes.
std::optional<unsigned char> TakeKey(Door& door) {
  TerminalState& term = door.term;
  if (!term.TypeAhead.empty()) {
    const auto key = static_cast<unsigned char>(term.TypeAhead.front());
    term.TypeAhead.erase(0, 1);
    return key;
  }
  CheckCarrier(door);
  if (auto key = TakeLocalKey(door)) {
    // An extended key (0 + scan code) sorts below the space and is ignored like one.
    return platform::IsExtended(*key) ? static_cast<unsigned char>(0) : static_cast<unsigned char>((*key)[0]);
  }
  // Local play has no line, so the line is read only when remote.
  if (!IsLocal(door) && door.line->BytesWaiting()) return door.line->Receive();
  return std::nullopt;
}

void Erase(Door& door) {
  door.term.InputLine.pop_back();
  door.screen.Write(door.info.LocalErase);
  SendToCaller(door, door.info.RemoteErase);
}

void Echo(Door& door, unsigned char key) {
  const std::string character(1, static_cast<char>(key));
  door.screen.Write(character);
  SendToCaller(door, character);
  // Past 255 characters keys are still echoed but no longer stored.
  if (door.term.InputLine.size() < kLongestLine) {
    door.term.InputLine += character;
    door.term.PendingText = character;
    door.term.SameLine = 1;
    CheckCarrier(door);
  }
}

// Example: "3;4;5" leaves InputLine "3" and appends "4\r5\r" to TypeAhead, so the next two reads
// return at once with "4" and "5".
void SplitTypeAhead(TerminalState& term) {
  const auto semicolon = term.InputLine.find(';');
  if (semicolon == std::string::npos) return;
  std::string rest = term.InputLine.substr(semicolon + 1);
  term.InputLine.erase(semicolon);
  std::replace(rest.begin(), rest.end(), ';', '\r');
  term.TypeAhead += rest + "\r";
}

}  // namespace

void WaitForInput(Door& door, double untilSeconds) {
  FlushCaller(door);
  door.renderer.Present(door.screen);
  PublishToMonitors(door);
  std::vector<int> descriptors{door.keyboard.WaitDescriptor(), door.hangup.WaitDescriptor()};
  // Sleeps until the deadline at most, and no longer than the modem poll period when the line has
  // one.
  double seconds = untilSeconds - door.clock.Seconds();
  if (!IsLocal(door)) {
    descriptors.push_back(door.line->WaitDescriptor());
    const double period = door.line->ModemPollPeriod();
    if (period > 0) seconds = std::min(seconds, period);
  }
  // A deadline already past becomes a zero wait, that is, a poll.
  door.waiter.Wait(descriptors, std::max(seconds, 0.0));
}

void ReadInput(Door& door) {
  TerminalState& term = door.term;
  term.SameLine = 1;
  WriteText(door);
  term.InputLine.clear();
  term.LinesShown = 0;
  term.InputDeadline = SecondsSinceMidnight(door) + 5 * 60;
  for (;;) {
    if (SecondsSinceMidnight(door) > term.InputDeadline) EndForInactivity(door);
    ServiceHotKeys(door);
    const std::optional<unsigned char> key = TakeKey(door);
    if (!key) {
      // The deadline check passes once the whole-second clock is past it.
      WaitForInput(door, term.InputDeadline + 1);
      continue;
    }
    // Enter ends the line; codes 8 and 7 both erase one character, and other control codes are
    // ignored.
    if (*key == 13) break;
    if (*key == 8 || *key == 7) {
      if (!term.InputLine.empty()) Erase(door);
      continue;
    }
    if (*key < ' ') continue;
    Echo(door, *key);
  }
  // The line is ended on both sides before type-ahead is split off, and the pending text and
  // control are cleared so the next output starts fresh.
  term.SameLine = 0;
  term.PendingText.clear();
  WriteText(door);
  SplitTypeAhead(term);
  term.SameLine = 0;
  term.PendingText.clear();
  term.PendingControl.clear();
}

void PressEnter(Door& door) {
  door.term.LinesShown = 0;
  WriteInColour(door, "Press [", Colour::c15_0);
  WriteInColour(door, "ENTER", Colour::c10_0);
  WriteInColour(door, "] to continue...", Colour::c15_0);
  ReadInput(door);
}

void MorePrompt(Door& door) {
  TerminalState& term = door.term;
  if (term.NonStop != 0) {
    term.LinesShown = 0;
    return;
  }
  EndLine(door);
  for (;;) {
    WriteInColour(door, "More: (", Colour::c15_0);
    WriteInColour(door, "Enter", Colour::c10_0);
    WriteInColour(door, ") or (", Colour::c15_0);
    WriteInColour(door, "C", Colour::c10_0);
    WriteInColour(door, ")ontinue, or (", Colour::c15_0);
    WriteInColour(door, "N", Colour::c10_0);
    WriteInColour(door, ")onstop? ", Colour::c15_0);
    ReadInput(door);
    // Only the last character typed counts, upper-cased: "xn" answers N, and an empty answer
    // stands for Enter.
    term.InputLine = term.InputLine.empty() ? std::string() : common::UpperCase(term.InputLine.substr(term.InputLine.size() - 1));
    if (term.InputLine.empty() || term.InputLine == "C" || term.InputLine == "N") break;
  }
  // NonStop stays set, so later pages skip the prompt altogether.
  if (term.InputLine == "N") term.NonStop = 1;
  term.LinesShown = 0;
}

void CheckCarrier(Door& door) {
  if (IsLocal(door)) {
    // The console's terminal closed under a local game: nobody is left to play.
    if (door.hangup.Received()) EndWithoutCaller(door);
    return;
  }
  // A hangup signal or a dropped carrier ends the call through EndForLostCarrier, which does not
  // return.
  if (!door.hangup.Received() && door.line->Carrier()) return;
  EndForLostCarrier(door);
}

}  // namespace door
