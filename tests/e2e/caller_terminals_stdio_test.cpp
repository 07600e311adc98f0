// Callers on today's terminals over `piptum --stdio`: a UTF-8 terminal that is not built for
// BBSes, the Backspace key that sends DEL, cursor keys, and a caller name holding an escape
// sequence that must not reach later callers through the scores.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/door_directory.hpp"
#include "support/pty_process.hpp"
#include "support/stdio_caller.hpp"
#include "support/vterm_screen.hpp"

namespace {

using testsupport::PtyProcess;
using testsupport::VtermScreen;

constexpr double kPatience = testsupport::StdioCaller::kPatience;
constexpr std::string_view kPause = "] to continue...";
constexpr std::string_view kMenu = "Enter your selection ==> ";

using Caller = testsupport::StdioCaller;

// Past the intro, the title and the new player's greeting.
void ToTheMenu(Caller& caller) {
  for (int pause = 0; pause < 3; ++pause) {
    ASSERT_TRUE(caller.WaitFor(kPause)) << caller.screen.Text();
    caller.Type("\r");
  }
  ASSERT_TRUE(caller.WaitFor(kMenu)) << caller.screen.Text();
}

// True when every byte from 128 up belongs to a well-formed UTF-8 character.
bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(CallerTerminalsStdio, AUtf8TerminalNotBuiltForBbsesSeesEveryScreenWhole) {
  testsupport::DoorDirectory dir;
  PtyProcess door({PIPTUM_BINARY, "--stdio", "--utf8", dir.ConfigPath()}, dir.Path());
  Caller caller(door, VtermScreen::Kind::Utf8Ansi);
  VtermScreen& screen = caller.screen;

  ASSERT_TRUE(caller.WaitFor(kPause)) << screen.Text();
  EXPECT_EQ(screen.TextAt(5, 33, 15), "\xDB" + std::string(13, ' ') + "\xDB") << screen.Text();
  EXPECT_EQ(screen.TextAt(18, 21, 41), "Vostrel Systems International Presents...");
  caller.Type("\r");
  ASSERT_TRUE(caller.WaitFor(kPause)) << screen.Text();
  // This terminal took the form feed as a line feed: only the escape sequence cleared it.
  EXPECT_EQ(screen.TextAt(8, 35, 12), "PIPSTUMBLERS") << screen.Text();
  EXPECT_EQ(screen.TextAt(18, 1, 80), std::string(80, ' ')) << screen.Text();
  caller.Type("\r");
  ASSERT_TRUE(caller.WaitFor(kPause)) << screen.Text();
  caller.Type("\r");
  ASSERT_TRUE(caller.WaitFor(kMenu)) << screen.Text();
  EXPECT_EQ(screen.TextAt(8, 26, 30), "\xC9" + std::string(28, '\xCD') + "\xBB") << screen.Text();
  EXPECT_EQ(screen.TextAt(13, 26, 30), "\xC8" + std::string(28, '\xCD') + "\xBC");
  EXPECT_EQ(screen.PcForeground(8, 26), 9);
  EXPECT_EQ(screen.TextAt(9, 1, 25), std::string(25, ' ')) << "nothing left of the greeting";

  // A character typed in UTF-8 is echoed as itself; DEL erases it; then 1 starts the game.
  caller.Type("\xc3\xa9");
  ASSERT_TRUE(caller.WaitFor("\xc3\xa9")) << screen.Text();
  EXPECT_EQ(screen.TextAt(16, 52, 1), "\x82");
  caller.Type("\x7f" "1\r");
  ASSERT_TRUE(caller.WaitFor("to take away.")) << screen.Text();
  caller.WaitFor("Ex: ");
  // The dice are drawn with the pip (254) in their frames.
  std::string dice;
  for (int row = 1; row <= 25; ++row) dice += screen.RowText(row);
  EXPECT_NE(dice.find('\xFE'), std::string::npos) << screen.Text();
  EXPECT_TRUE(IsUtf8(door.Transcript()));
  EXPECT_EQ(door.Transcript().find('\f'), door.Transcript().find("\f\x1b[2J\x1b[H"));

  door.CloseMaster();
  const auto status = door.WaitExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

TEST(CallerTerminalsStdio, BackspaceAsDelAndCursorKeysAtTheMenu) {
  testsupport::DoorDirectory dir;
  PtyProcess door({PIPTUM_BINARY, "--stdio", dir.ConfigPath()}, dir.Path());
  Caller caller(door);
  ToTheMenu(caller);
  if (HasFatalFailure()) return;
  const std::size_t before = door.Transcript().size();
  // 4 then Backspace, the up arrow and F1, then 3: the answer is 3 (instructions).
  caller.Type("4\x7f\x1b[A\x1bOP" "3\r");
  ASSERT_TRUE(caller.WaitFor(kPause)) << caller.screen.Text();
  EXPECT_EQ(caller.screen.TextAt(3, 1, 25), "Pipstumblers instructions") << caller.screen.Text();
  const std::string echo = door.Transcript().substr(before, 8);
  EXPECT_EQ(echo.substr(0, 5), "4\b \b3") << "no [A or OP echoed";
  door.CloseMaster();
  ASSERT_TRUE(door.WaitExit(kPatience).has_value());
}

TEST(CallerTerminalsStdio, ANameHoldingAnEscapeSequenceReachesNoOtherTerminal) {
  testsupport::DoorDirectory::Caller eve;
  eve.name = "Eve\x1b]0;owned\x07 \x1b[2J";
  const std::string safe = "Eve?]0;owned? ?[2J";
  testsupport::DoorDirectory dir(eve);
  PtyProcess door({PIPTUM_BINARY, "--stdio", dir.ConfigPath()}, dir.Path());
  Caller caller(door);
  ToTheMenu(caller);
  if (HasFatalFailure()) return;
  caller.Type("1\r");
  ASSERT_TRUE(caller.WaitFor("Ex: ")) << caller.screen.Text();
  caller.Type("q\r");
  ASSERT_TRUE(caller.WaitFor("(Y/N)? ")) << caller.screen.Text();
  caller.Type("y\r");
  ASSERT_TRUE(caller.WaitFor(kPause)) << caller.screen.Text();
  EXPECT_EQ(caller.screen.TextAt(7, 7, static_cast<int>(safe.size())), safe) << caller.screen.Text();
  caller.Type("\r");
  ASSERT_TRUE(caller.WaitFor("Returning to ")) << caller.screen.Text();
  ASSERT_TRUE(caller.WaitFor(kPause)) << caller.screen.Text();
  caller.Type("\r");
  const auto status = door.WaitExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);

  const std::string scores = dir.Read("PIPTUM.SCO");
  EXPECT_NE(scores.find("\"" + safe + "\""), std::string::npos) << scores;
  EXPECT_EQ(scores.find('\x1b'), std::string::npos);
  const std::string plain = dir.Read("BULL.BBS");
  EXPECT_NE(plain.find(safe), std::string::npos);
  EXPECT_EQ(plain.find_first_of("\x07\x1b"), std::string::npos);
  const std::string ansi = dir.Read("BULL.SCR");
  EXPECT_NE(ansi.find(safe), std::string::npos);
  EXPECT_EQ(ansi.find("\x1b]"), std::string::npos);
  EXPECT_EQ(ansi.find('\x07'), std::string::npos);
  EXPECT_EQ(door.Transcript().find("\x1b]"), std::string::npos);
}

}  // namespace
