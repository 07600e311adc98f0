/*
 * Checks VtermScreen against hand-written byte streams: cursor placement, the CP437 round trip,
 * form feed, both colour numberings, sequences split across Feed calls, and refusal of off-screen
 * cells. Each check builds its own screen, so no state carries between cases.
 */
#include "support/vterm_screen.hpp"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {
namespace {

TEST(VtermScreen, TextLandsWhereTheCursorWasMoved) {
  VtermScreen screen;
  screen.Feed("\x1b[16;5HRoll");
  EXPECT_EQ(screen.TextAt(16, 5, 4), "Roll");
  // Four blanks, the four letters, then 72 blanks make the 80 columns.
  EXPECT_EQ(screen.RowText(16), std::string(4, ' ') + "Roll" + std::string(72, ' '));
  EXPECT_EQ(screen.CursorRow(), 16);
  EXPECT_EQ(screen.CursorColumn(), 9);
}

TEST(VtermScreen, EveryHighCodePageByteReadsBackAsItself) {
  std::string high;
  for (int byte = 0x80; byte <= 0xFF; ++byte) high += static_cast<char>(byte);
  VtermScreen screen;
  // Each row takes 64 bytes, so none wraps; the rows are placed explicitly.
  screen.Feed("\x1b[3;1H" + high.substr(0, 64) + "\x1b[4;1H" + high.substr(64));
  EXPECT_EQ(screen.TextAt(3, 1, 64), high.substr(0, 64));
  EXPECT_EQ(screen.TextAt(4, 1, 64), high.substr(64));
}

TEST(VtermScreen, FormFeedClearsAndHomes) {
  VtermScreen screen;
  // \x0c is the form feed.
  screen.Feed("\x1b[10;10Hold text\x0c");
  EXPECT_EQ(screen.RowText(10), std::string(80, ' '));
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

struct ColourCase {
  const char* sequence;
  int ansiForeground;
  int ansiBackground;
  int pcForeground;
  int pcBackground;
  bool blink;
};

TEST(VtermScreen, ColoursAsAnsiAndAsAPcNumbersThem) {
  // The empty sequence shows the defaults; the last case shows that a reset drops both bold and
  // colour.
  const ColourCase cases[] = {
      {"", 7, 0, 7, 0, false},
      {"\x1b[0;31m", 1, 0, 4, 0, false},
      {"\x1b[0;1;31m", 9, 0, 12, 0, false},
      {"\x1b[1m\x1b[33m", 11, 0, 14, 0, false},
      {"\x1b[0;1m", 15, 0, 15, 0, false},
      {"\x1b[0;34;47m", 4, 7, 1, 7, false},
      {"\x1b[0;36;41m", 6, 1, 3, 4, false},
      {"\x1b[0;5;1;32;44m", 10, 4, 10, 1, true},
      {"\x1b[1;36m\x1b[0m", 7, 0, 7, 0, false},
  };
  for (const ColourCase& expected : cases) {
    SCOPED_TRACE(expected.sequence);
    VtermScreen screen;
    screen.Feed(std::string(expected.sequence) + "X");
    EXPECT_EQ(screen.CellForeground(1, 1), expected.ansiForeground);
    EXPECT_EQ(screen.CellBackground(1, 1), expected.ansiBackground);
    EXPECT_EQ(screen.PcForeground(1, 1), expected.pcForeground);
    EXPECT_EQ(screen.PcBackground(1, 1), expected.pcBackground);
    EXPECT_EQ(screen.CellBlink(1, 1), expected.blink);
  }
}

// The cursor move to 20;70 and bold magenta are each cut mid-sequence; magenta is 5 in both
// numberings, so bold gives 13 for both.
TEST(VtermScreen, SequencesSplitAcrossFeedsStillWork) {
  VtermScreen screen;
  screen.Feed("\x1b[2");
  screen.Feed("0;7");
  screen.Feed("0H\x1b[1;3");
  screen.Feed("5mZ");
  EXPECT_EQ(screen.TextAt(20, 70, 1), "Z");
  EXPECT_EQ(screen.CellForeground(20, 70), 13);
  EXPECT_EQ(screen.PcForeground(20, 70), 13);
}

TEST(VtermScreen, CellsOffTheScreenAreRefused) {
  VtermScreen screen;
  EXPECT_THROW(screen.RowText(26), std::out_of_range);
  // A width of 2 from column 80 reaches column 81.
  EXPECT_THROW(screen.TextAt(1, 80, 2), std::out_of_range);
  // Rows start at 1, so row 0 is off the screen.
  EXPECT_THROW(screen.CellForeground(0, 1), std::out_of_range);
}

}  // namespace
}  // namespace testsupport
