/*
 * Exercises the sysop's function keys as seen through door::ReadInput: F7 opens a chat between the
 * local keyboard and the caller's line, F8 or a local ESC closes it, and F10 returns the caller to
 * the BBS. Keys are queued on the fake keyboard and fake line with times on the fake clock, so one
 * ReadInput call plays out a whole session in order. The chat tests cover the colour given to each
 * side, word wrap at column 72, the time given back after a chat and how often the door waits.
 */
#include <gtest/gtest.h>

#include "door/framework/hot_keys.hpp"
#include "door/framework/input.hpp"
#include "door/framework/output.hpp"
#include "support/door_harness.hpp"

namespace {

using fakes::DoorHarness;
using fakes::FakeKeyboard;
using fakes::Visible;

// Function keys are built from scan codes, the way FakeKeyboard reports them.
const platform::Key kF7 = FakeKeyboard::F(platform::kScanF7);
const platform::Key kF8 = FakeKeyboard::F(platform::kScanF8);
const platform::Key kF10 = FakeKeyboard::F(platform::kScanF10);

// The chat puts kRed before each caller character and kBlue before each sysop character.
const std::string kRed = "\x1b[1;31;40m";
const std::string kBlue = "\x1b[1;34;40m";

bool ScreenHas(const DoorHarness& h, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (h.screen.RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(SysopChat, F7AtAPromptOpensTheChatAndColoursEachSide) {
  DoorHarness h;
  h.Remote(true);
  h.keyboard.Press(kF7);
  // The caller's "hi" comes before the sysop's "yo", a second apart, then F8, and finally the
  // caller's CR that ends the interrupted prompt.
  h.line->Type("hi", h.clock.now + 1);
  h.keyboard.Type("yo", h.clock.now + 2);
  h.keyboard.Press(kF8, h.clock.now + 3);
  h.line->Type("\r", h.clock.now + 4);
  door::ReadInput(h.door);
  const std::string sent = h.Sent();
  EXPECT_NE(sent.find("\r\n\r\n\x1b[1;32;40mSysop CHAT active...\r\n\r\n"), std::string::npos) << Visible(sent);
  // Every character carries its own side's colour sequence, even when the colour has not changed.
  EXPECT_NE(sent.find(kRed + "h" + kRed + "i" + kBlue + "y" + kBlue + "o"), std::string::npos) << Visible(sent);
  EXPECT_NE(sent.find("\x1b[1;32;40mSysop CHAT Deactivated.  Press <ENTER> to continue...\r\n\r\n"), std::string::npos);
  EXPECT_TRUE(ScreenHas(h, "Sysop, press F8 to exit."));
  EXPECT_TRUE(ScreenHas(h, "hiyo"));
  EXPECT_FALSE(h.door.inChat);
  // Keys typed during the chat never reach InputLine; the CR after the chat ends an empty input.
  EXPECT_EQ(h.door.term.InputLine, "");
}

TEST(SysopChat, EscFromTheCallerDoesNotEndItTheLocalEscDoes) {
  DoorHarness h;
  h.Remote(false);  // plain: no ESC in the door's own output
  h.keyboard.Press(kF7);
  h.line->Type("\x1b", h.clock.now + 1);
  h.line->Type("x", h.clock.now + 2);
  // The ESC from the local keyboard is the one that ends the chat.
  h.keyboard.Type("\x1b", h.clock.now + 5);
  h.line->Type("\r", h.clock.now + 6);
  door::ReadInput(h.door);
  const std::string sent = h.Sent();
  // The chat went on past the caller's ESC, which was dropped; the key after it was shown.
  EXPECT_LT(sent.find("x"), sent.find("Sysop CHAT Deactivated."));
  EXPECT_EQ(sent.find("\x1b"), std::string::npos);
}

TEST(SysopChat, AShortWordCrossingColumn72MovesToTheNextLineOnBothSides) {
  DoorHarness h;
  h.Remote(false);
  h.keyboard.Press(kF7);
  std::string words;
  while (words.size() < 68) words += "abc ";  // 68 characters: the next word starts in column 69
  h.keyboard.Type(words + "hello", h.clock.now + 1);
  h.keyboard.Press(kF8, h.clock.now + 2);
  h.line->Type("\r", h.clock.now + 3);
  door::ReadInput(h.door);
  const std::string sent = h.Sent();
  // "hell" sits in columns 69 to 72. The o would pass column 72, so four backspace-space-backspace
  // steps erase the word, CRLF starts a new line and "hell" is sent again before the o.
  EXPECT_NE(sent.find("hell\b \b\b \b\b \b\b \b\r\nhell"), std::string::npos) << Visible(sent);
  EXPECT_NE(sent.find("\r\nhello"), std::string::npos);
  bool wrapped = false;
  // Rows 1 to 23 form the window above the status bar.
  for (int row = 1; row <= 23; ++row) wrapped |= h.screen.RowText(row).starts_with("hello ");
  EXPECT_TRUE(wrapped);
}

TEST(SysopChat, ALongWordIsBrokenWhereTheLineEnded) {
  DoorHarness h;
  h.Remote(false);
  h.keyboard.Press(kF7);
  const std::string prefix(60, 'x');  // one word already 60 long
  // The 12 y's bring the word to column 72 and the first z would pass it; since the word began at
  // column 1 there is nowhere to move it, so the line simply breaks before zz.
  h.keyboard.Type(prefix + "yyyyyyyyyyyyzz", h.clock.now + 1);
  h.keyboard.Press(kF8, h.clock.now + 2);
  h.line->Type("\r", h.clock.now + 3);
  door::ReadInput(h.door);
  const std::string sent = h.Sent();
  EXPECT_EQ(sent.find("\b \b"), std::string::npos);  // nothing erased
  EXPECT_NE(sent.find(prefix + "yyyyyyyyyyyy\r\nzz"), std::string::npos) << Visible(sent);
}

TEST(SysopChat, BackspaceDropsTheErasedCharacterFromTheWord) {
  DoorHarness h;
  h.Remote(false);
  h.keyboard.Press(kF7);
  std::string words;
  while (words.size() < 68) words += "abc ";
  h.keyboard.Type(words + "heq\bllo", h.clock.now + 1);  // the erased q sat in column 71
  h.keyboard.Press(kF8, h.clock.now + 2);
  h.line->Type("\r", h.clock.now + 3);
  door::ReadInput(h.door);
  // Only the letters kept after the backspace travel to the new line, so the moved word is hello
  // and no "heq" appears.
  EXPECT_NE(h.Sent().find("\r\nhello"), std::string::npos) << Visible(h.Sent());
  EXPECT_EQ(h.Sent().find("\r\nheq"), std::string::npos);
}

TEST(SysopChat, TenMinutesOfChatAreGivenBackAndTheInputGets240Seconds) {
  DoorHarness h;
  h.Remote(false, "", 30);
  // F7 comes at 10 seconds and F8 600 seconds later, and those 600 seconds are added to
  // EndSeconds.
  const double endBefore = h.door.info.EndSeconds;
  const double start = h.clock.now;
  h.keyboard.Press(kF7, start + 10);
  h.keyboard.Press(kF8, start + 10 + 600);
  const int status = h.Run([&] { door::ReadInput(h.door); });
  EXPECT_EQ(status, 0);  // the interrupted input timed out
  EXPECT_EQ(h.door.info.EndSeconds, endBefore + 600);
  // After the chat ends at start + 610, the interrupted input times out about 241 seconds later
  // rather than a full 300.
  EXPECT_NEAR(h.clock.now, start + 610 + 241, 1.0);
  EXPECT_NE(h.Sent().find("No input in 5 minutes!"), std::string::npos);
}

TEST(SysopChat, WaitsWithoutSpinning) {
  DoorHarness h;
  h.Remote(false);
  h.keyboard.Press(kF7);
  // The chat lasts 3600 seconds of fake time before F8.
  h.keyboard.Press(kF8, h.clock.now + 3600);
  h.line->Type("\r", h.clock.now + 3601);
  door::ReadInput(h.door);
  EXPECT_LT(h.waiter.waits, 4000);  // about one wait a second, not one per pass
}

TEST(HotKeys, F7InLocalModeDoesNothing) {
  DoorHarness h;
  h.Local();
  h.keyboard.Press(kF7);
  h.keyboard.Type("x\r");
  door::ReadInput(h.door);
  // In local mode F7 is passed over, and the typed x still becomes the input line.
  EXPECT_EQ(h.door.term.InputLine, "x");
  EXPECT_FALSE(ScreenHas(h, "Sysop CHAT active..."));
}

TEST(HotKeys, KeysBeforeTheBindingAreNotActedOn) {
  DoorHarness h;
  h.door.hotKeysArmed = false;
  h.keyboard.Press(kF10);
  // F10 is pressed and serviced while the keys are unarmed; had it been acted on, the line would
  // have been released as in ForceReturn below.
  door::ServiceHotKeys(h.door);
  h.Remote(false);  // arms the keys
  h.line->Type("ok\r");
  door::ReadInput(h.door);
  EXPECT_EQ(h.door.term.InputLine, "ok");
  EXPECT_FALSE(h.line->released);
}

// F10 can arrive in three ways: at a prompt, during a chat opened by F7, or in local mode.
struct ForceCase {
  const char* name;
  bool local;
  bool inChat;
};

TEST(ForceReturn, F10SendsTheCallerBackFromAPromptOrAChat) {
  const ForceCase cases[] = {{"prompt", false, false}, {"chat", false, true}, {"local", true, false}};
  for (const ForceCase& c : cases) {
    DoorHarness h;
    if (c.local) {
      h.Local();
    } else {
      h.Remote(true);
    }
    h.door.term.PendingText = "Pick: ";
    if (c.inChat) {
      h.keyboard.Press(kF7);
      h.keyboard.Press(kF10, h.clock.now + 5);
    } else {
      h.keyboard.Press(kF10, h.clock.now + 5);
    }
    const int status = h.Run([&] { door::ReadInput(h.door); });
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_TRUE(ScreenHas(h, "Sysop has requested that you return to " + h.door.info.BbsName)) << c.name;
    EXPECT_TRUE(ScreenHas(h, "\xAE Closing Door and Returning you to your BBS -- Please Wait \xAF")) << c.name;
    if (!c.local) {
      const std::string expected = "\x1b[1;31;40mSysop has requested that you return to \x1b[1;33;40mTest BBS\r\n\r\n\r\n"
                                   "\x1b[1;37;40m\xAE Closing Door and Returning you to your BBS -- Please Wait \xAF\r\n";
      EXPECT_NE(h.Sent().find(expected), std::string::npos) << c.name << Visible(h.Sent());
      // This ending releases the line before raising DTR, the reverse of the order the time-limit
      // ending uses.
      EXPECT_EQ(h.line->events, (std::vector<std::string>{"release", "dtr"})) << c.name;
      EXPECT_TRUE(h.line->dtrRaised);
    }
  }
}

}  // namespace
