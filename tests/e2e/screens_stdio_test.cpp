// `piptum --stdio` under a pseudo-terminal: the caller walks title, greeting, menu, scores,
// instructions and quit, and the caller's screen is judged through a terminal emulator.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/door_directory.hpp"
#include "support/pty_process.hpp"
#include "support/stdio_caller.hpp"
#include "support/vterm_screen.hpp"

namespace {

using testsupport::Today;

using testsupport::PtyProcess;
using testsupport::VtermScreen;

constexpr double kPatience = 15;
// kPause matches the end of "Press [ENTER] to continue...". kMenu keeps the trailing space after
// which the cursor waits.
constexpr std::string_view kPause = "] to continue...";
constexpr std::string_view kMenu = "Enter your selection ==> ";

using Caller = testsupport::StdioCaller;

TEST(ScreensStdio, CallerWalksTitleGreetingMenuScoresInstructionsAndQuits) {
  testsupport::DoorDirectory dir;
  // Read before the door starts, so the end of the test can show that quitting from the menu
  // leaves the scores unchanged.
  const std::string scoresBefore = dir.Read("PIPTUM.SCO");
  PtyProcess door({PIPTUM_BINARY, "--stdio", dir.ConfigPath()}, dir.Path());
  // The caller replays the door's output into its VtermScreen. screen refers to that one screen,
  // so it always shows the latest output.
  Caller caller(door);
  VtermScreen& screen = caller.screen;

  ASSERT_TRUE(caller.WaitFor(kPause)) << screen.Text();
  // Rows and columns count from 1. PcForeground gives the PC text-mode colour index, e.g. 9 is
  // bright blue and 7 is light grey.
  EXPECT_EQ(screen.TextAt(5, 33, 15), "\xDB" + std::string(13, ' ') + "\xDB") << screen.Text();
  EXPECT_EQ(screen.PcForeground(5, 33), 9);
  EXPECT_EQ(screen.TextAt(16, 34, 13), std::string(13, '\xDF'));
  EXPECT_EQ(screen.TextAt(18, 21, 41), "Vostrel Systems International Presents...");
  EXPECT_EQ(screen.PcForeground(18, 21), 7);
  EXPECT_EQ(screen.TextAt(22, 5, 28), "Press [ENTER] to continue...");
  EXPECT_EQ(screen.PcForeground(22, 12), 10);

  caller.Answer("");
  ASSERT_TRUE(caller.WaitFor(kPause)) << screen.Text();
  EXPECT_EQ(screen.TextAt(8, 35, 12), "PIPSTUMBLERS") << screen.Text();
  EXPECT_EQ(screen.PcForeground(8, 35), 10);
  EXPECT_EQ(screen.TextAt(10, 35, 11), "Version 2.1");
  EXPECT_EQ(screen.PcForeground(10, 35), 9);
  EXPECT_EQ(screen.TextAt(12, 17, 48), "A door game for Wildcat Version 3.0 & Other BBS'");
  EXPECT_EQ(screen.PcForeground(12, 17), 4);
  EXPECT_EQ(screen.TextAt(22, 1, 28), "Press [ENTER] to continue...");

  caller.Answer("");
  ASSERT_TRUE(caller.WaitFor(kPause)) << screen.Text();
  // The greeting explains a zero balance, which the fresh score file gives this caller.
  EXPECT_EQ(screen.TextAt(9, 11, 58), "Since your account balance was zero, one of two things has") << screen.Text();
  EXPECT_EQ(screen.PcForeground(9, 11), 9);

  caller.Answer("");
  ASSERT_TRUE(caller.WaitFor(kMenu)) << screen.Text();
  EXPECT_EQ(screen.TextAt(8, 26, 30), "\xC9" + std::string(28, '\xCD') + "\xBB") << screen.Text();
  EXPECT_EQ(screen.TextAt(10, 26, 30), "\xBA 2.  View Scores            \xBA");
  EXPECT_EQ(screen.PcForeground(10, 26), 9);
  EXPECT_EQ(screen.PcForeground(10, 29), 15);
  EXPECT_EQ(screen.TextAt(13, 26, 30), "\xC8" + std::string(28, '\xCD') + "\xBC");
  EXPECT_EQ(screen.TextAt(16, 27, 25), kMenu);
  // The prompt starts at column 27 and is 25 characters long, so the cursor waits at column 27 +
  // 25 = 52.
  EXPECT_EQ(screen.CursorRow(), 16);
  EXPECT_EQ(screen.CursorColumn(), 52);

  // An answer that is not one of the four draws the menu again.
  caller.Answer(" 2");
  ASSERT_TRUE(caller.WaitFor(kMenu)) << screen.Text();
  // The rejected answer also rings the terminal bell.
  EXPECT_NE(door.Transcript().find('\a'), std::string::npos);

  caller.Answer("2");
  ASSERT_TRUE(caller.WaitFor(kPause)) << screen.Text();
  EXPECT_EQ(screen.TextAt(1, 31, 19), "Pipstumblers Scores") << screen.Text();
  EXPECT_EQ(screen.TextAt(3, 37, 8), " with $0");
  EXPECT_EQ(screen.TextAt(5, 7, 68), "Player Name                 Score        Perfect Rounds  Last Played");
  EXPECT_EQ(screen.TextAt(7, 7, 11), "Jane Caller");
  EXPECT_EQ(screen.TextAt(7, 35, 2), "$0");
  // A first visit is dated today in the Last Played column.
  EXPECT_EQ(screen.TextAt(7, 64, 10), Today());
  EXPECT_EQ(screen.PcForeground(7, 7), 15);
  EXPECT_EQ(screen.TextAt(20, 1, 28), "Press [ENTER] to continue...");

  caller.Answer("");
  ASSERT_TRUE(caller.WaitFor(kMenu)) << screen.Text();
  caller.Answer("3");
  ASSERT_TRUE(caller.WaitFor(kPause)) << screen.Text();
  // The clear's own two line ends leave the caller's cursor on row 3.
  EXPECT_EQ(screen.TextAt(3, 1, 25), "Pipstumblers instructions") << screen.Text();
  EXPECT_EQ(screen.TextAt(4, 1, 40), "Take away tiles that add up to the dice.");
  EXPECT_EQ(screen.PcForeground(3, 1), 15);
  EXPECT_EQ(screen.TextAt(22, 1, 28), "Press [ENTER] to continue...");

  caller.Answer("");
  ASSERT_TRUE(caller.WaitFor(kMenu)) << screen.Text();
  caller.Answer("4");
  ASSERT_TRUE(caller.WaitFor("<Y/N>? ")) << screen.Text();
  EXPECT_EQ(screen.TextAt(12, 20, 34), "Do you really want to quit <Y/N>? ");
  caller.Answer("n");
  ASSERT_TRUE(caller.WaitFor(kMenu)) << screen.Text();
  caller.Answer("4");
  ASSERT_TRUE(caller.WaitFor("<Y/N>? ")) << screen.Text();
  caller.Answer("y");

  const auto status = door.WaitExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->signalled);
  EXPECT_EQ(status->code, 0);
  // An empty target drains whatever output is left into the screen before it is checked.
  caller.WaitFor("");
  EXPECT_NE(screen.Text().find("Closing Door and Returning to BBS"), std::string::npos) << screen.Text();
  EXPECT_EQ(door.Transcript().find("Returning to \x1b[1;34;40m"), std::string::npos) << "no closing screen";
  // Quitting from the menu without playing writes no score and no bulletin.
  EXPECT_EQ(dir.Read("PIPTUM.SCO"), scoresBefore);
  EXPECT_FALSE(std::filesystem::exists(dir.dir / "BULL.SCR")) << "no bulletin without a game";
}

}  // namespace
