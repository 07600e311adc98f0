// `piptum LOCAL` in tmux at 80x25 in a directory made by prepare-play: title, greeting, menu,
// scores, instructions and quit, judged on the captured screens, status bar included.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_session.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using e2e_test::Shown;
using e2e_test::TmuxSession;
using Screen = std::vector<std::string>;

// Puts each captured row on its own line, for failure messages.
std::string Dump(const Screen& screen) {
  std::string text;
  for (const std::string& row : screen) text += row + "\n";
  return text;
}

// True when all 80 columns of the 1-based row are spaces.
bool BlankRow(const Screen& screen, int row) {
  return TmuxSession::TextAt(screen, row, 1, 80).find_first_not_of(' ') == std::string::npos;
}

// Answers every pause of the instructions viewer until its final prompt. A pause is told from
// the scrolling that follows an answer by the lines above the prompt, which a new page changes.
bool PageThroughInstructions(TmuxSession& console, Screen& last, int& pauses) {
  // 30 seconds for the whole file, not for each page.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string answeredBlock;
  while (std::chrono::steady_clock::now() < deadline) {
    last = console.Capture();
    // The final prompt at row 22 means the viewer has finished.
    if (TmuxSession::TextAt(last, 22, 1, 28) == "Press [ENTER] to continue...") return true;
    // Looks upward from row 23, above the two status-bar rows, for the lowest row that has text.
    int bottom = 23;
    while (bottom > 1 && BlankRow(last, bottom)) --bottom;
    // A pause is "More: (" at column 1 of that bottom row, with a blank row above it. Requiring at
    // least row 4 keeps the block rows below inside the screen.
    if (bottom >= 4 && TmuxSession::TextAt(last, bottom, 1, 7) == "More: (" && BlankRow(last, bottom - 1)) {
      std::string block;
      // Takes up to four rows ending two above the prompt; rows are 1-based and the vector is
      // 0-based. With bottom = 23 this is rows 18 to 21.
      for (int row = std::max(1, bottom - 5); row <= bottom - 2; ++row) block += last[row - 1];
      // If the block is the one already answered, the last Enter has not redrawn the page yet.
      // Pressing again would skip a page.
      if (block != answeredBlock) {
        answeredBlock = block;
        ++pauses;
        console.Press("Enter");
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Reads the instructions with their CR stripped, so each line can be compared with the captured
// rows.
std::vector<std::string> InstructionLines() {
  std::ifstream in(fs::path(PIPTUM_SOURCE_DIR) / "data" / "PIPTUM.TXT", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(ScreensLocalTmux, TitleGreetingMenuScoresInstructionsAndQuit) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  testsupport::TempDir temp;
  const fs::path play = temp / "play";
  // prepare-play creates the play directory with an empty score file and the instructions.
  ASSERT_EQ(e2e_test::PreparePlay(play.string()), 0);
  const std::string scoresBefore = temp.Read("play/PIPTUM.SCO");
  ASSERT_EQ(scoresBefore, "\"\",0\r\n");

  const fs::path status = temp / "status";
  // The shell records the door's exit code in the status file after it ends.
  TmuxSession console("cd '" + play.string() + "' && '" + PIPTUM_BINARY + "' LOCAL; echo $? > '" + status.string() + "'",
                      (temp / "tmux.sock").string());

  // The opening picture, with the status bar under it.
  ASSERT_TRUE(console.WaitFor(18, 21, "Vostrel Systems International Presents...")) << Dump(console.Capture());
  Screen screen = console.Capture();
  EXPECT_EQ(TmuxSession::TextAt(screen, 5, 33, 15), Shown("\xDB" + std::string(13, ' ') + "\xDB"));
  EXPECT_EQ(TmuxSession::TextAt(screen, 10, 37, 7), Shown("\xDB\xDC\xDC \xDC\xDC\xDB"));
  EXPECT_EQ(TmuxSession::TextAt(screen, 16, 34, 13), Shown(std::string(13, '\xDF')));
  EXPECT_EQ(TmuxSession::TextAt(screen, 22, 5, 28), "Press [ENTER] to continue...");
  // In a local session the status bar shows SysOp as the name and "(Local)" where a caller's rate
  // would be.
  EXPECT_EQ(TmuxSession::TextAt(screen, 24, 2, 5), "SysOp");
  EXPECT_EQ(TmuxSession::TextAt(screen, 24, 27, 24), "Pipstumblers Version 2.1");
  EXPECT_EQ(TmuxSession::TextAt(screen, 24, 60, 7), "(Local)");
  EXPECT_EQ(TmuxSession::TextAt(screen, 25, 2, 12), "[F7]=Chat On");
  EXPECT_EQ(TmuxSession::TextAt(screen, 25, 61, 19), "[F10]=Return to BBS");

  console.Press("Enter");
  ASSERT_TRUE(console.WaitFor(8, 35, "PIPSTUMBLERS")) << Dump(console.Capture());
  screen = console.Capture();
  EXPECT_EQ(TmuxSession::TextAt(screen, 10, 35, 11), "Version 2.1");
  EXPECT_EQ(TmuxSession::TextAt(screen, 12, 17, 48), "A door game for Wildcat Version 3.0 & Other BBS'");
  EXPECT_EQ(TmuxSession::TextAt(screen, 22, 1, 28), "Press [ENTER] to continue...");
  EXPECT_EQ(TmuxSession::TextAt(screen, 24, 27, 24), "Pipstumblers Version 2.1");

  // A new month's first caller is greeted.
  console.Press("Enter");
  ASSERT_TRUE(console.WaitFor(9, 11, "Since your account balance was zero, one of two things has")) << Dump(console.Capture());
  EXPECT_TRUE(console.WaitFor(22, 1, "Press [ENTER] to continue..."));

  console.Press("Enter");
  ASSERT_TRUE(console.WaitFor(16, 27, "Enter your selection ==> ")) << Dump(console.Capture());
  screen = console.Capture();
  EXPECT_EQ(TmuxSession::TextAt(screen, 8, 26, 30), Shown("\xC9" + std::string(28, '\xCD') + "\xBB"));
  EXPECT_EQ(TmuxSession::TextAt(screen, 9, 26, 30), Shown("\xBA 1.  Play Pipstumblers      \xBA"));
  EXPECT_EQ(TmuxSession::TextAt(screen, 12, 26, 30), Shown("\xBA 4.  Return to BBS          \xBA"));
  EXPECT_EQ(TmuxSession::TextAt(screen, 13, 26, 30), Shown("\xC8" + std::string(28, '\xCD') + "\xBC"));
  EXPECT_EQ(TmuxSession::TextAt(screen, 25, 61, 19), "[F10]=Return to BBS");

  console.Type("2");
  console.Press("Enter");
  ASSERT_TRUE(console.WaitFor(1, 31, "Pipstumblers Scores")) << Dump(console.Capture());
  ASSERT_TRUE(console.WaitFor(20, 1, "Press [ENTER] to continue..."));
  screen = console.Capture();
  EXPECT_EQ(TmuxSession::TextAt(screen, 2, 23, 37), "Last Month's Pipstumblers High Scorer");
  EXPECT_EQ(TmuxSession::TextAt(screen, 3, 37, 8), " with $0");
  EXPECT_EQ(TmuxSession::TextAt(screen, 4, 5, 72), Shown(std::string(72, '\xCD')));
  EXPECT_EQ(TmuxSession::TextAt(screen, 5, 7, 68),
            "Player Name                 Score        Perfect Rounds  Last Played");
  EXPECT_EQ(TmuxSession::TextAt(screen, 7, 7, 5), "SysOp");
  EXPECT_EQ(TmuxSession::TextAt(screen, 7, 35, 2), "$0");
  // Column 55 is the Perfect Rounds column, 0 for a new player.
  EXPECT_EQ(TmuxSession::TextAt(screen, 7, 55, 1), "0");

  console.Press("Enter");
  ASSERT_TRUE(console.WaitFor(16, 27, "Enter your selection ==> ")) << Dump(console.Capture());
  console.Type("3");
  console.Press("Enter");
  const std::vector<std::string> lines = InstructionLines();
  // The file must be long enough for the viewer to pause at least twice.
  ASSERT_GT(lines.size(), 30u);
  ASSERT_TRUE(console.WaitFor(1, 1, lines[0])) << Dump(console.Capture());
  int pauses = 0;
  ASSERT_TRUE(PageThroughInstructions(console, screen, pauses)) << Dump(screen);
  EXPECT_GE(pauses, 2);
  // The file's last line is the last thing written above the final prompt.
  int bottom = 21;
  while (bottom > 1 && BlankRow(screen, bottom)) --bottom;
  // TextAt returns all 80 columns, so the expected last line is padded with spaces to that width.
  EXPECT_EQ(TmuxSession::TextAt(screen, bottom, 1, 80), lines.back() + std::string(80 - lines.back().size(), ' '))
      << Dump(screen);

  console.Press("Enter");
  ASSERT_TRUE(console.WaitFor(16, 27, "Enter your selection ==> ")) << Dump(console.Capture());
  console.Type("4");
  console.Press("Enter");
  ASSERT_TRUE(console.WaitFor(12, 20, "Do you really want to quit <Y/N>? ")) << Dump(console.Capture());
  console.Type("Y");
  console.Press("Enter");

  // The quit confirmed with Y must end the door with exit code 0.
  EXPECT_EQ(e2e_test::WaitForStatusFile(status.string()), "0");
  EXPECT_EQ(temp.Read("play/PIPTUM.SCO"), scoresBefore) << "leaving from the menu saves nothing";
}

}  // namespace
