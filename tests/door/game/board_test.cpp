/*
 * Tests the game board's drawing: a framed row of tiles 1 to 9 on rows 5 to 7 from column 30,
 * erasing a single tile or the first two together, and two dice frames on rows 10 to 14 with faces
 * drawn from a pip table. Each drawing is checked two ways: on the screen model for characters and
 * foreground colours, and on the bytes sent to the caller, which differ between ANSI and plain
 * modes. Expected frame rows are built from shared byte constants with Repeat.
 */
#include "door/game/board.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/door_harness.hpp"

namespace {

using fakes::DoorHarness;
using fakes::Visible;

constexpr char kPip = '\xFE';
const std::string kVertical = "\xB3";

// Zero or negative counts give an empty string.
std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(BoardTest, NumbersRowIsFramedWithYellowDigits) {
  DoorHarness h;
  h.Remote();
  door::DrawBoard(h.door);
  EXPECT_EQ(h.screen.TextAt(5, 30, 21), "\xDA" + Repeat("\xC4", 19) + "\xBF");
  EXPECT_EQ(h.screen.TextAt(6, 30, 21), kVertical + " 1 2 3 4 5 6 7 8 9 " + kVertical);
  EXPECT_EQ(h.screen.TextAt(7, 30, 21), "\xC0" + Repeat("\xC4", 19) + "\xD9");
  EXPECT_EQ(h.screen.TextAt(6, 1, 29), std::string(29, ' '));
  // Digit n sits at column 30 + 2n, so tile 1 is at 32 and tile 9 at 48.
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(h.screen.At(6, 30 + 2 * n).fg, 14) << "tile " << n;
  }
  // The frame ends at columns 30 and 50 and the top border use colour 15.
  EXPECT_EQ(h.screen.At(6, 30).fg, 15);
  EXPECT_EQ(h.screen.At(6, 50).fg, 15);
  EXPECT_EQ(h.screen.At(5, 40).fg, 15);
}

TEST(BoardTest, CallerBytesInBothModes) {
  const std::string top = "\xDA" + Repeat("\xC4", 19) + "\xBF";
  const std::string middle = std::string(29, ' ') + kVertical;
  const std::string bottom = std::string(29, ' ') + "\xC0" + Repeat("\xC4", 19) + "\xD9";
  const std::string white = "\x1b[1;37;40m";
  const std::string yellow = "\x1b[1;33;40m";
  struct Case {
    bool ansi;
    std::string expected;
  } cases[] = {
      {true, "\x1b[5;30H" + white + top + "\r\n" + white + middle + yellow + " 1 2 3 4 5 6 7 8 9 " + white + kVertical +
                 "\r\n" + white + bottom + "\r\n"},
      {false, "[5;30H" + top + "\r\n" + middle + " 1 2 3 4 5 6 7 8 9 " + kVertical + "\r\n" + bottom + "\r\n"},
  };
  // In ANSI mode the first row is placed with a cursor sequence and every row starts with a
  // colour; in plain mode the same position text goes out without ESC and no colours are sent. The
  // later rows reach column 30 through CRLF and 29 spaces of padding.
  for (const Case& c : cases) {
    DoorHarness h;
    h.Remote(c.ansi);
    h.TakeSent();
    door::DrawBoard(h.door);
    EXPECT_EQ(Visible(h.TakeSent()), Visible(c.expected)) << (c.ansi ? "ANSI" : "plain");
  }
}

TEST(BoardTest, ErasingTileNineKeepsTheFrame) {
  DoorHarness h;
  h.Remote();
  door::DrawBoard(h.door);
  h.TakeSent();
  door::EraseTile(h.door, 9);
  // Tile 9 is at column 48, so a single space is sent there and the frame at column 50 stays.
  EXPECT_EQ(h.screen.TextAt(6, 30, 21), kVertical + " 1 2 3 4 5 6 7 8   " + kVertical);
  EXPECT_EQ(Visible(h.TakeSent()), Visible("\x1b[6;48H \r\n"));
}

TEST(BoardTest, ErasingTilesOneAndTwoTogetherBlanksThreeColumns) {
  DoorHarness h;
  h.Remote(false);
  door::DrawBoard(h.door);
  h.TakeSent();
  door::EraseFirstTwoTiles(h.door);
  // Tiles 1 and 2 sit at columns 32 and 34, so three spaces from column 32 also clear the gap at
  // 33; plain mode sends the position without ESC.
  EXPECT_EQ(h.screen.TextAt(6, 30, 21), kVertical + "     3 4 5 6 7 8 9 " + kVertical);
  EXPECT_EQ(h.TakeSent(), "[6;32H   \r\n");
}

// The face table, line by line, with 'o' for a pip.
TEST(BoardTest, FaceLinesFollowThePipTable) {
  const struct {
    int value;
    const char* lines[3];
  } faces[] = {
      {1, {"     ", "  o  ", "     "}}, {2, {"o    ", "     ", "    o"}}, {3, {"o    ", "  o  ", "    o"}},
      {4, {"o   o", "     ", "o   o"}}, {5, {"o   o", "  o  ", "o   o"}}, {6, {"o   o", "o   o", "o   o"}},
  };
  for (const auto& face : faces) {
    const auto lines = door::DieFaceLines(face.value);
    for (int i = 0; i < 3; ++i) {
      std::string expected = face.lines[i];
      for (char& c : expected) c = c == 'o' ? kPip : c;
      EXPECT_EQ(lines[static_cast<std::size_t>(i)], expected) << "face " << face.value << " line " << i + 1;
    }
  }
  // Values outside 1 to 6 give three empty lines.
  for (int value : {0, 7, -1}) {
    const auto lines = door::DieFaceLines(value);
    EXPECT_TRUE(lines[0].empty() && lines[1].empty() && lines[2].empty()) << value;
  }
}

// Positions (row, column) holding a pip inside the two dice.
std::vector<std::pair<int, int>> Pips(const platform::ScreenModel& screen) {
  std::vector<std::pair<int, int>> pips;
  for (int row = 10; row <= 14; ++row) {
    for (int column = 31; column <= 48; ++column) {
      // The scan goes row by row, then column by column, and the expected lists follow that order.
      if (screen.At(row, column).ch == 0xFE) pips.emplace_back(row, column);
    }
  }
  return pips;
}

TEST(BoardTest, FacesLandInsideTheirFramesInBrown) {
  DoorHarness h;
  h.Remote();
  door::DrawDiceFrames(h.door);
  // A face starts one row and two columns inside its frame: face 1 at (11, 33) puts its single pip
  // at (12, 35), and face 6 at (11, 42) fills columns 42 and 46 on rows 11 to 13.
  door::DrawDieFace(h.door, 1, 11, 33);
  door::DrawDieFace(h.door, 6, 11, 42);
  const std::vector<std::pair<int, int>> expected = {{11, 42}, {11, 46}, {12, 35}, {12, 42},
                                                     {12, 46}, {13, 42}, {13, 46}};
  EXPECT_EQ(Pips(h.screen), expected);
  // Pips use foreground 6 and frames use 15.
  EXPECT_EQ(h.screen.At(12, 35).fg, 6);
  EXPECT_EQ(h.screen.At(13, 46).fg, 6);
  EXPECT_EQ(h.screen.TextAt(10, 31, 18), "\xDA" + Repeat("\xC4", 7) + "\xBF\xDA" + Repeat("\xC4", 7) + "\xBF");
  EXPECT_EQ(h.screen.TextAt(12, 31, 18), kVertical + "   " + kPip + "   " + kVertical + kVertical + " " + kPip + "   " +
                                             kPip + " " + kVertical);
  EXPECT_EQ(h.screen.TextAt(14, 31, 18), "\xC0" + Repeat("\xC4", 7) + "\xD9\xC0" + Repeat("\xC4", 7) + "\xD9");
  EXPECT_EQ(h.screen.At(10, 31).fg, 15);
}

TEST(BoardTest, FreshFramesWipeThePreviousPair) {
  DoorHarness h;
  h.Remote();
  door::DrawDiceFrames(h.door);
  door::DrawDieFace(h.door, 6, 11, 33);
  door::DrawDieFace(h.door, 5, 11, 42);
  // Drawing the frames again blanks their interiors, so only the new 1 and 2 leave pips.
  door::DrawDiceFrames(h.door);
  door::DrawDieFace(h.door, 1, 11, 33);
  door::DrawDieFace(h.door, 2, 11, 42);
  const std::vector<std::pair<int, int>> expected = {{11, 42}, {12, 35}, {13, 46}};
  EXPECT_EQ(Pips(h.screen), expected);
}

TEST(BoardTest, FaceOutsideOneToSixDrawsNothing) {
  DoorHarness h;
  h.Remote();
  h.TakeSent();
  door::DrawDieFace(h.door, 7, 11, 33);
  door::DrawDieFace(h.door, 0, 11, 33);
  EXPECT_EQ(h.TakeSent(), "");
  EXPECT_TRUE(Pips(h.screen).empty());
}

TEST(BoardTest, FaceBytesGoOutRowByRowInBrown) {
  DoorHarness h;
  h.Remote();
  h.TakeSent();
  door::DrawDieFace(h.door, 3, 11, 42);
  const std::string brown = "\x1b[0;33;40m";
  const std::string pip(1, kPip);
  // Each of the three rows goes out as a cursor move to that row at column 42, the colour, the
  // five-character line and CRLF.
  EXPECT_EQ(Visible(h.TakeSent()), Visible("\x1b[11;42H" + brown + pip + "    \r\n" + "\x1b[12;42H" + brown + "  " +
                                           pip + "  \r\n" + "\x1b[13;42H" + brown + "    " + pip + "\r\n"));
}

}  // namespace
