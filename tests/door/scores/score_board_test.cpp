/*
 * Tests of ShowScoreBoard. It draws a heading, last month's leader, a framed column header and one
 * row per entry, then waits at the row-20 prompt, pausing earlier when the list is long. The Form
 * argument only shifts the columns after a long name. Tests load a sample table into door.scores,
 * run the board and read the screen cells.
 */
#include "door/scores/score_board.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/door_harness.hpp"

namespace {

using door::Form;
using fakes::DoorHarness;

const std::string kLongName = "Abcdefghijklmnopqrstuv";  // 22 characters

door::ScoreTable SampleTable() {
  door::ScoreTable table;
  table.LastMonthName = "Zed Winner";
  table.LastMonthScore = 12345;
  // The entries cover a seven-digit score, a name longer than 20 characters, and a zero score.
  table.Entries = {{"SysOp", 1200000, 3, "12-10-1993"}, {kLongName, 1450, 1, "12-09-1993"}, {"Bob", 0, 0, "12-01-1993"}};
  return table;
}

TEST(ScoreBoard, HeadingLastMonthAndColumnHeaderAtTheirRows) {
  DoorHarness h;
  h.Local();
  h.door.scores = SampleTable();
  h.keyboard.Type("\r");
  EXPECT_EQ(h.Run([&] { door::ShowScoreBoard(h.door, Form::Menu); }), -1);

  EXPECT_EQ(h.screen.TextAt(1, 1, 49), std::string(30, ' ') + "Pipstumblers Scores");
  EXPECT_EQ(h.screen.At(1, 31).fg, 15);
  EXPECT_EQ(h.screen.TextAt(2, 1, 59), std::string(22, ' ') + "Last Month's Pipstumblers High Scorer");
  EXPECT_EQ(h.screen.At(2, 23).fg, 10);
  // The leader line shows last month's score with a dollar sign and comma grouping: 12345 becomes
  // "$12,345".
  EXPECT_EQ(h.screen.TextAt(3, 1, 51), std::string(28, ' ') + "Zed Winner with $12,345");
  EXPECT_EQ(h.screen.At(3, 29).fg, 9);
  // Rows 4 and 6 frame the column header with 72 copies of one byte from column 5, in colour 4.
  for (int row : {4, 6}) {
    EXPECT_EQ(h.screen.TextAt(row, 1, 76), std::string(4, ' ') + std::string(72, '\xCD')) << row;
    EXPECT_EQ(h.screen.At(row, 5).fg, 4);
  }
  EXPECT_EQ(h.screen.TextAt(5, 7, 68), "Player Name                 Score        Perfect Rounds  Last Played");
  EXPECT_EQ(h.screen.At(5, 7).fg, 9);
  EXPECT_EQ(h.screen.TextAt(20, 1, 28), "Press [ENTER] to continue...");
}

TEST(ScoreBoard, EntryRowsPutTheColumnsWhereEachFormWantsThem) {
  const struct {
    Form form;
    // Short names put the score at column 35 in both forms. With the 22-character name, Menu moves
    // the score to column 37 while AfterGame keeps it at 35, right after the name.
    int longNameScoreColumn;
  } cases[] = {{Form::Menu, 37}, {Form::AfterGame, 35}};
  for (const auto& c : cases) {
    DoorHarness h;
    h.Local();
    h.door.scores = SampleTable();
    h.keyboard.Type("\r");
    door::ShowScoreBoard(h.door, c.form);

    // A name of up to 20 characters lands the same in both forms.
    EXPECT_EQ(h.screen.TextAt(7, 1, 73), std::string(6, ' ') + "SysOp" + std::string(23, ' ') + "$1,200,000" +
                                              std::string(10, ' ') + "3        12-10-1993");
    EXPECT_EQ(h.screen.At(7, 7).fg, 15);
    EXPECT_EQ(h.screen.TextAt(8, 7, 22), kLongName);
    EXPECT_EQ(h.screen.TextAt(8, c.longNameScoreColumn - 1, 7), " $1,450");
    // The perfect-round count sits 20 columns after the score's start and the date 9 columns after
    // that; for the SysOp row these are columns 55 and 64.
    EXPECT_EQ(h.screen.TextAt(8, c.longNameScoreColumn + 20, 11), "1        12");
    EXPECT_EQ(h.screen.TextAt(9, 35, 39), "$0" + std::string(18, ' ') + "0        12-01-1993");
  }
}

TEST(ScoreBoard, EmptyLastMonthNameStartsTheLineWithWith) {
  DoorHarness h;
  h.Local();
  h.keyboard.Type("\r");
  door::ShowScoreBoard(h.door, Form::Menu);
  // With a default table the leader line is only " with $0", centred by 36 blanks on each side of
  // its 8 characters.
  EXPECT_EQ(h.screen.RowText(3), std::string(36, ' ') + " with $0" + std::string(36, ' '));
  EXPECT_EQ(h.screen.RowText(7), std::string(80, ' ')) << "no entry rows";
}

TEST(ScoreBoard, LongTablePausesAndStillPromptsAtRowTwenty) {
  DoorHarness h;
  h.Local();
  // Thirty entries do not fit above the prompt, so the board stops once at a More prompt before
  // the final pause. Scores from 30 down to 1 keep the listed order.
  for (int i = 0; i < 30; ++i) h.door.scores.Entries.push_back({"Player " + std::to_string(i), 30.0 - i, 0, "12-10-1993"});
  h.keyboard.Type("\r\r");  // one More prompt, then the final pause
  EXPECT_EQ(h.Run([&] { door::ShowScoreBoard(h.door, Form::AfterGame); }), -1);
  EXPECT_FALSE(h.keyboard.ReadKey().has_value());
  EXPECT_EQ(h.screen.TextAt(20, 1, 28), "Press [ENTER] to continue...");
  EXPECT_EQ(h.screen.TextAt(22, 7, 9), "Player 29");  // the list scrolled under the prompt
}

}  // namespace
