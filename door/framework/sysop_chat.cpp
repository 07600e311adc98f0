/*
 * Runs a two-way chat between the sysop's keyboard and the caller's line. SysopChat sets up the
 * screen and then loops, giving bytes waiting on the caller's line priority over local keys. Each
 * character goes through Chat::Take, which tracks the word being typed so that Chat::Wrap can move
 * it to a new line once the local cursor passes column 72. On leaving, the caller's remaining
 * seconds, pending text and activity are put back as they were before the chat.
 */
#include "door/framework/sysop_chat.hpp"

#include <optional>
#include <string>
#include <utility>

#include "door/framework/exits.hpp"
#include "door/framework/hot_keys.hpp"
#include "door/framework/input.hpp"
#include "door/framework/output.hpp"

namespace door {
namespace {

// Seconds the caller gets to answer after the chat ends; this becomes the new InputDeadline.
constexpr double kInputAfterChat = 240;
constexpr int kWrapColumn = 72;
constexpr std::size_t kLongWord = 12;
// A chat with nothing typed still looks at the carrier and the console this often.
constexpr double kIdleWait = 1.0;

// One instance serves both sides: word holds the characters typed since the last space or carriage
// return, from either keyboard.
struct Chat {
  Door& door;
  std::string word;

  void EraseOne() {
    door.screen.Write(door.info.LocalErase);
    SendToCaller(door, door.info.RemoteErase);
  }

  // Backspace is byte 8; every other byte except a space joins the word.
  void Remember(unsigned char ch) {
    if (ch == ' ') {
      word.clear();
    } else if (ch == 8) {
      // Drop the erased character too, so a wrapped word never brings it back.
      if (!word.empty()) word.pop_back();
    } else {
      word.push_back(static_cast<char>(ch));
    }
  }

  void Show(unsigned char ch, Colour colour) {
    door.term.PendingText.clear();
    SetColour(door, colour);
    const std::string character(1, static_cast<char>(ch));
    // On a carriage return (13), the local screen gets a new line and the caller gets CR plus
    // door.info.LineFeed, and the word starts over.
    if (ch == 13) {
      door.screen.NewLine();
    } else {
      door.screen.Write(character);
    }
    SendToCaller(door, character);
    if (ch == 13) {
      SendToCaller(door, door.info.LineFeed);
      word.clear();
    }
    Wrap();
  }

  // Example: at column 73 with the word "hello", five erases run on both screens, the line breaks
  // and "hello" is written again at the start of the new line. A word of 12 or more characters
  // stays where it is, and only the break follows.
  void Wrap() {
    if (door.screen.NextColumn() <= kWrapColumn) return;
    if (word.size() < kLongWord) {
      for (std::size_t i = 0; i < word.size(); ++i) EraseOne();
    } else {
      word.clear();
    }
    door.screen.NewLine();
    door.screen.Write(word);
    SendToCaller(door, "\r\n" + word);
    word.clear();
  }

  // A backspace only erases one character on both sides and never triggers a wrap.
  void Take(unsigned char ch, Colour colour) {
    Remember(ch);
    if (ch == 8) {
      EraseOne();
      return;
    }
    Show(ch, colour);
  }
};

// The sysop's next key during a chat: F10 still sends the caller back, F7 and other extended
// keys are ignored, F8 gives ESC.
std::optional<unsigned char> SysopKey(Door& door) {
  // Skips extended keys and goes on, so one call can discard several of them before it finds a
  // plain key or none.
  while (std::optional<platform::Key> key = TakeLocalKey(door)) {
    if (platform::IsExtended(*key)) continue;
    return static_cast<unsigned char>((*key)[0]);
  }
  return std::nullopt;
}

}  // namespace

void SysopChat(Door& door) {
  door.inChat = true;
  // Keeps the previous activity so it can be put back when the chat ends.
  const std::string previousActivity = std::exchange(door.activity, "chat");
  Chat chat{door, {}};
  // Seconds left at the start; the end time is rebuilt from this afterwards, so the chat costs the
  // caller no time: 600 seconds left before a five-minute chat are still 600 after it.
  const double secondsLeft = door.info.EndSeconds - SecondsSinceMidnight(door);
  // PendingText is set aside for the chat, then restored and written out by WriteText at the end.
  const std::string savedPending = door.term.PendingText;
  door.term.SameLine = 0;
  door.term.PendingText.clear();
  EndLine(door);
  EndLine(door);
  WriteInColour(door, "Sysop CHAT active...", Colour::c10_0);
  EndLine(door);
  door.screen.SetColour(15, 0);
  door.screen.Write("Sysop, press F8 to exit.");
  door.screen.NewLine();
  EndLine(door);
  door.screen.SetColour(14, 0);
  door.screen.MoveCursor(door.screen.Row(), 1);
  CheckCarrier(door);

  for (;;) {
    // Local mode has no caller line to read. Otherwise, waiting caller bytes are drained before
    // the sysop's keyboard is checked, and they are shown in c12_0 against the sysop's c9_0.
    if (!IsLocal(door) && door.line->BytesWaiting()) {
      if (std::optional<unsigned char> ch = door.line->Receive()) chat.Take(*ch, Colour::c12_0);
      continue;
    }
    CheckCarrier(door);
    const std::optional<unsigned char> key = SysopKey(door);
    if (!key) {
      // With nothing from either side, waits until input arrives or a second passes, then checks
      // the carrier again.
      WaitForInput(door, door.clock.Seconds() + kIdleWait);
      continue;
    }
    // ESC (27) ends the chat and is neither shown nor sent.
    if (*key == 27) break;
    chat.Take(*key, Colour::c9_0);
  }

  chat.word.clear();
  door.info.EndSeconds = SecondsSinceMidnight(door) + secondsLeft;
  // The input deadline is counted from the end of the chat, kInputAfterChat seconds on.
  door.term.InputDeadline = SecondsSinceMidnight(door) + kInputAfterChat;
  EndLine(door);
  door.term.InputLine.clear();
  WriteInColour(door, "Sysop CHAT Deactivated.  Press <ENTER> to continue...", Colour::c10_0);
  EndLine(door);
  EndLine(door);
  door.term.PendingText = savedPending;
  WriteText(door);
  door.inChat = false;
  door.activity = previousActivity;
}

}  // namespace door
