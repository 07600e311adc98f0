// The local console in tmux resized under a running program: smaller than 80x25 it shows the
// top-left part and the size it needs, back at 80x25 it is whole, larger it sits at the top left.
#include <gtest/gtest.h>

#include <algorithm>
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
using e2e_test::TmuxSession;
using Screen = std::vector<std::string>;

const std::string kNotice = "Make this window at least 80x25";

std::string Dump(const Screen& screen) {
  std::string text;
  for (const std::string& row : screen) text += row + "\n";
  return text;
}

// What a window of that size should show of an 80x25 screen: its top-left part, then blanks,
// and the notice on the last row when the window is too small.
Screen Expected(const Screen& whole, int columns, int rows) {
  const bool small = columns < 80 || rows < 25;
  const int shownRows = small ? std::min(rows - 1, 25) : 25;
  Screen expected;
  for (int row = 1; row <= rows; ++row) {
    std::string text;
    if (row <= shownRows) {
      text = TmuxSession::TextAt(whole, row, 1, std::min(columns, 80));
      if (columns > 80) text += std::string(static_cast<std::size_t>(columns - 80), ' ');
    } else if (small && row == rows) {
      text = kNotice.substr(0, static_cast<std::size_t>(columns));
      text += std::string(static_cast<std::size_t>(columns) - text.size(), ' ');
    } else {
      text = std::string(static_cast<std::size_t>(columns), ' ');
    }
    expected.push_back(text);
  }
  return expected;
}

// Resizes the window and waits for the program to redraw as a window of that size should show.
void ResizeAndExpect(TmuxSession& console, const Screen& whole, int columns, int rows) {
  console.Resize(columns, rows);
  const Screen expected = Expected(whole, columns, rows);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  Screen shown = console.Capture();
  while (shown != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shown = console.Capture();
  }
  EXPECT_EQ(shown, expected) << "at " << columns << "x" << rows << ", shown:\n"
                             << Dump(shown) << "expected:\n"
                             << Dump(expected);
}

TEST(ConsoleResizeTmux, LocalPlayRedrawsAtEverySizeAndGoesOn) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  testsupport::TempDir temp;
  const fs::path play = temp / "play";
  ASSERT_EQ(e2e_test::PreparePlay(play.string()), 0);
  const fs::path status = temp / "status";
  TmuxSession console("cd '" + play.string() + "' && '" + PIPTUM_BINARY + "' LOCAL; echo $? > '" + status.string() + "'",
                      (temp / "tmux.sock").string());

  ASSERT_TRUE(console.WaitFor(18, 21, "Vostrel Systems International Presents...")) << Dump(console.Capture());
  ASSERT_TRUE(console.WaitFor(25, 61, "[F10]=Return to BBS")) << Dump(console.Capture());
  const Screen title = console.Capture();
  ASSERT_EQ(TmuxSession::TextAt(title, 24, 27, 24), "Pipstumblers Version 2.1");

  ResizeAndExpect(console, title, 60, 20);
  ResizeAndExpect(console, title, 80, 25);
  ResizeAndExpect(console, title, 120, 40);
  ResizeAndExpect(console, title, 80, 25);

  // Keys typed into a small window still work, and what they drew is whole once it grows back.
  ResizeAndExpect(console, title, 60, 20);
  console.Press("Enter");
  ASSERT_TRUE(console.WaitFor(8, 35, "PIPSTUMBLERS")) << Dump(console.Capture());
  console.Resize(80, 25);
  ASSERT_TRUE(console.WaitFor(24, 27, "Pipstumblers Version 2.1")) << Dump(console.Capture());
  EXPECT_TRUE(console.WaitFor(12, 17, "A door game for Wildcat Version 3.0 & Other BBS'")) << Dump(console.Capture());
  EXPECT_TRUE(console.WaitFor(25, 61, "[F10]=Return to BBS")) << Dump(console.Capture());

  console.Press("Enter");
  ASSERT_TRUE(console.WaitFor(22, 1, "Press [ENTER] to continue...")) << Dump(console.Capture());
  console.Press("Enter");
  ASSERT_TRUE(console.WaitFor(16, 27, "Enter your selection ==> ")) << Dump(console.Capture());
  console.Type("4");
  console.Press("Enter");
  ASSERT_TRUE(console.WaitFor(12, 20, "Do you really want to quit <Y/N>? ")) << Dump(console.Capture());
  console.Type("Y");
  console.Press("Enter");
  EXPECT_EQ(e2e_test::WaitForStatusFile(status.string()), "0");
}

TEST(ConsoleResizeTmux, SetupRedrawsAfterAResize) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  testsupport::TempDir temp;
  const fs::path status = temp / "status";
  TmuxSession console("cd '" + temp.Path().string() + "' && '" + PIPSETUP_BINARY + "'; echo $? > '" +
                          status.string() + "'",
                      (temp / "tmux.sock").string());
  ASSERT_TRUE(console.WaitFor(22, 1, "Press any key to continue...")) << Dump(console.Capture());
  const Screen opening = console.Capture();
  ResizeAndExpect(console, opening, 60, 20);
  ResizeAndExpect(console, opening, 80, 25);
}

}  // namespace
