/*
 * Tests ScreenModel, an 80-column grid of cells with a cursor, colours and a scrolling window, by
 * writing text and control characters and then reading cells, text and the cursor back. Rows and
 * columns count from 1. DrawBar fills rows 24 and 25 and then narrows the window to rows 1 to 23,
 * and ExpectBarIntact checks that scrolling, wrapping and new lines inside the window never touch
 * those rows.
 */
#include "platform/screen_model.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// The status bar rows, so a test can see they survive what happens in the window above.
void DrawBar(ScreenModel& screen) {
  // The window is widened to all 25 rows so the bar can be drawn. Narrowing it back to 1 to 23
  // leaves the bar outside it.
  screen.SetWindow(1, 25);
  screen.SetColour(1, 7);
  screen.MoveCursor(24, 2);
  screen.Write("Caller Name");
  screen.MoveCursor(25, 61);
  screen.Write("[F10]=Return to BBS ");
  screen.SetWindow(1, 23);
  screen.SetColour(14, 0);
}

void ExpectBarIntact(const ScreenModel& screen) {
  EXPECT_EQ(screen.TextAt(24, 2, 11), "Caller Name");
  EXPECT_EQ(screen.TextAt(25, 61, 20), "[F10]=Return to BBS ");
  // The bar text written from column 61 is 20 characters long, so it ends at column 80 (61 + 20 -
  // 1), and that cell must keep the bar's colours.
  EXPECT_EQ(screen.At(25, 80).fg, 1);
  EXPECT_EQ(screen.At(25, 80).bg, 7);
}

TEST(ScreenModelTest, OutputScrollsInsideTheWindowAndLeavesTheBarAlone) {
  ScreenModel screen;
  DrawBar(screen);
  for (int line = 1; line <= 30; ++line) screen.Write("L" + std::to_string(line + 100) + "\r\n");
  // 30 lines and a line end each through 23 rows: the last 22 stay, the bottom row is the new line.
  EXPECT_EQ(screen.TextAt(1, 1, 4), "L109");
  EXPECT_EQ(screen.TextAt(22, 1, 4), "L130");
  EXPECT_EQ(screen.RowText(23), Blanks(80));
  EXPECT_EQ(screen.Row(), 23);
  EXPECT_EQ(screen.Column(), 1);
  ExpectBarIntact(screen);
}

TEST(ScreenModelTest, NewLineAtTheWindowBottomScrollsInTheCurrentColour) {
  ScreenModel screen;
  DrawBar(screen);
  screen.MoveCursor(2, 1);
  screen.Write("second");
  screen.MoveCursor(23, 1);
  screen.Write("bottom");
  screen.SetColour(15, 4);
  screen.NewLine();
  EXPECT_EQ(screen.TextAt(1, 1, 6), "second");
  EXPECT_EQ(screen.TextAt(22, 1, 6), "bottom");
  EXPECT_EQ(screen.RowText(23), Blanks(80));
  // The row scrolled in at the bottom takes background 4, set just before NewLine.
  EXPECT_EQ(screen.At(23, 1).bg, 4);
  EXPECT_EQ(screen.Row(), 23);
  EXPECT_EQ(screen.Column(), 1);
  ExpectBarIntact(screen);
}

TEST(ScreenModelTest, FormFeedClearsOnlyTheWindowAndHomesTheCursor) {
  ScreenModel screen;
  screen.MoveCursor(2, 1);
  screen.Write("above");
  screen.MoveCursor(11, 1);
  screen.Write("below");
  screen.SetWindow(3, 10);
  screen.MoveCursor(5, 7);
  screen.Write("inside");
  screen.SetColour(7, 1);
  screen.Write("\x0c");
  EXPECT_EQ(screen.TextAt(2, 1, 5), "above");
  EXPECT_EQ(screen.TextAt(11, 1, 5), "below");
  for (int row = 3; row <= 10; ++row) EXPECT_EQ(screen.RowText(row), Blanks(80)) << "row " << row;
  // Cleared cells take the current background 1, while row 2 outside the window keeps 0.
  EXPECT_EQ(screen.At(5, 7).bg, 1);
  EXPECT_EQ(screen.At(2, 1).bg, 0);
  EXPECT_EQ(screen.Row(), 3);
  EXPECT_EQ(screen.Column(), 1);
}

TEST(ScreenModelTest, CharacterTwentyNineMovesOneColumnLeft) {
  struct Case {
    int column;
    std::string bytes;
    std::string shown;  // columns 1-6 afterwards
    int cursorColumn;
  };
  // A trace of the second case from column 3: a, b and c land in columns 3 to 5, the back step
  // goes to 5, the space overwrites c, and the last back step leaves the cursor at 5.
  const Case cases[] = {
      {3, "ab\x1d" "c", "  ac  ", 5},
      {3, "abc\x1d \x1d", "  ab  ", 5},  // the local erase of one character
      {1, "\x1dx", "x     ", 2},         // nothing to the left of column 1
      {1, "\x1d\x1d", "      ", 1},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.MoveCursor(4, c.column);
    screen.Write(c.bytes);
    EXPECT_EQ(screen.TextAt(4, 1, 6), c.shown) << testing::PrintToString(c.bytes);
    EXPECT_EQ(screen.Column(), c.cursorColumn) << testing::PrintToString(c.bytes);
  }
}

TEST(ScreenModelTest, CharacterTwentyNineAfterTheLastColumnStepsBackOntoIt) {
  ScreenModel screen;
  screen.MoveCursor(4, 79);
  // From column 79, b fills column 80 and the cursor waits at 81. The back step returns to 80 and
  // c overwrites b, so no wrap happens and row 5 stays blank.
  screen.Write("ab\x1d" "c");
  EXPECT_EQ(screen.TextAt(4, 79, 2), "ac");
  EXPECT_EQ(screen.RowText(5), Blanks(80));
}

TEST(ScreenModelTest, WritingPastColumnEightyWrapsOnlyWhenTheNextCharacterComes) {
  ScreenModel screen;
  screen.MoveCursor(3, 80);
  screen.Write("X");
  EXPECT_EQ(screen.At(3, 80).ch, 'X');
  EXPECT_EQ(screen.Row(), 3);
  // NextColumn shows 81 while Column stays at 80: the wrap is put off until another character is
  // written.
  EXPECT_EQ(screen.NextColumn(), 81);
  EXPECT_EQ(screen.Column(), 80);
  screen.Write("Y");
  EXPECT_EQ(screen.At(4, 1).ch, 'Y');
  EXPECT_EQ(screen.Row(), 4);
  EXPECT_EQ(screen.Column(), 2);
}

TEST(ScreenModelTest, WrapAtTheWindowBottomScrolls) {
  ScreenModel screen;
  DrawBar(screen);
  screen.MoveCursor(23, 75);
  // Columns 75 to 80 hold six characters, and the seventh wraps at the window's bottom. Row 23
  // scrolls up to 22 and "6789" starts row 23.
  screen.Write("0123456789");
  EXPECT_EQ(screen.TextAt(22, 75, 6), "012345");
  EXPECT_EQ(screen.TextAt(23, 1, 5), "6789 ");
  EXPECT_EQ(screen.Row(), 23);
  ExpectBarIntact(screen);
}

TEST(ScreenModelTest, ColoursAndBlinkGoIntoTheCells) {
  ScreenModel screen;
  // A foreground of 16 + 12 is stored as colour 12 with blink set.
  screen.SetColour(16 + 12, 1);
  screen.Write("a");
  screen.SetColour(10, 0);
  screen.Write("b");
  EXPECT_EQ(screen.At(1, 1), (Cell{'a', 12, 1, true}));
  EXPECT_EQ(screen.At(1, 2), (Cell{'b', 10, 0, false}));
}

TEST(ScreenModelTest, BellIsCountedNotShown) {
  ScreenModel screen;
  screen.Write("a\ab\a");
  EXPECT_EQ(screen.Bells(), 2);
  // A bell takes no cell, so b lands in column 2.
  EXPECT_EQ(screen.TextAt(1, 1, 3), "ab ");
}

}  // namespace
}  // namespace platform
