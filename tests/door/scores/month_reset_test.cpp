/*
 * Tests of the monthly account check. MonthTest compares the month and year of the first entry's
 * date with today's date. CheckAccount acts on a table as the load leaves it: a caller already
 * found this month is left alone. Any other caller is greeted, has the table closed if the month
 * ended (the first entry becomes last month's leader and the entries are dropped), is appended as
 * a new entry, and gets a zero balance. Tests fill door.scores directly, run CheckAccount inside
 * the harness, and check the table along with what reached the screen or the line.
 */
#include "door/scores/month_reset.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/door_harness.hpp"

namespace door {
namespace {

const std::string kLine1 = "Since your account balance was zero, one of two things has";
const std::string kLine2 = "happened.  A new month has started, or this is your first";
const std::string kLine3 = "time playing.  Either way, good luck playing Pipstumblers!";

// firstPlayed is the date given to the first entry, or nullptr for a table with no entries.
struct MonthTestCase {
  const char* firstPlayed;  // nullptr: no entries
  const char* today;
  bool newMonth;
};

TEST(MonthTest, ComparesMonthAndYearOfPositionOne) {
  // Only month and year count. Dec 31 against Dec 1 of the same year is not new, even though it is
  // later. Dec 1992 against Dec 1993 is new because the year differs, and Jan 1994 against Dec
  // 1993 is new although it is later. An empty or cut-short date also counts as a new month.
  const MonthTestCase cases[] = {
      {nullptr, "12-10-1993", true},        {"12-01-1993", "12-10-1993", false},
      {"12-31-1993", "12-01-1993", false},  {"11-30-1993", "12-01-1993", true},
      {"12-20-1992", "12-10-1993", true},   {"01-05-1994", "12-10-1993", true},
      {"", "12-10-1993", true},             {"12", "12-10-1993", true},
  };
  for (const MonthTestCase& c : cases) {
    ScoreTable table;
    // The second entry carries a December 1993 date in every case. Expected results of true with
    // it present show that only the first entry's date is read.
    if (c.firstPlayed) table.Entries = {{"First", 10, 0, c.firstPlayed}, {"Second", 5, 0, "12-10-1993"}};
    EXPECT_EQ(MonthTest(table, c.today), c.newMonth) << (c.firstPlayed ? c.firstPlayed : "empty") << " " << c.today;
  }
}

class MonthReset : public ::testing::Test {
 protected:
  // The table as the load leaves it for the caller at `found` (0: not found this month).
  void Load(std::vector<PlayerEntry> entries, std::size_t found) {
    // Indexes are 1-based here: found = 2 points at the second entry, and 0 means not found, which
    // is why PlayerFound is derived from it.
    ScoreTable& table = h.door.scores;
    table.LastMonthName = "Oct Leader";
    table.LastMonthScore = 800;
    table.Entries = std::move(entries);
    table.PlayerIndex = found;
    table.PlayerFound = found != 0;
  }
  // The greeting's first line is looked for on screen row 9 only.
  bool Greeted() const { return h.Row(9).find(kLine1) != std::string::npos; }

  fakes::DoorHarness h;
};

TEST_F(MonthReset, CallerFoundThisMonthIsNotGreeted) {
  h.Local();
  // Both a zero and a positive balance go ungreeted, so being found this month, not the balance,
  // decides the greeting.
  for (double balance : {0.0, 1450.0}) {
    Load({{"A", 2000, 0, "12-01-1993"}, {"SysOp", balance, 1, "12-02-1993"}}, 2);
    const ScoreTable before = h.door.scores;
    EXPECT_EQ(h.Run([&] { CheckAccount(h.door); }), -1);
    EXPECT_FALSE(Greeted());
    EXPECT_EQ(h.door.scores.AccountBalance, balance);
    EXPECT_EQ(h.door.scores.Entries, before.Entries);
    EXPECT_EQ(h.door.scores.PlayerIndex, 2u);
  }
}

struct AccountCase {
  const char* what;
  std::vector<PlayerEntry> entries;
  std::string lastMonthName;
  double lastMonthScore;
  std::vector<PlayerEntry> expected;
};

TEST_F(MonthReset, OpensAnAccountAndClosesAnEndedMonth) {
  const PlayerEntry caller{"SysOp", 0, 0, "12-10-1993"};
  // In a November table the first entry (900) becomes last month's leader and only the caller
  // remains. In a December table the caller is only appended and Oct Leader stays. An empty table
  // sets the last-month fields to "" and 0. A December 1992 first entry also closes the month.
  const AccountCase cases[] = {
      {"first caller of December", {{"Nov Leader", 900, 2, "11-29-1993"}, {"SysOp", 300, 0, "11-02-1993"}},
       "Nov Leader", 900, {caller}},
      {"second new player of the month", {{"A", 900, 2, "12-01-1993"}, {"B", 10, 0, "11-02-1993"}}, "Oct Leader",
       800, {{"A", 900, 2, "12-01-1993"}, {"B", 10, 0, "11-02-1993"}, caller}},
      {"no entries", {}, "", 0, {caller}},
      {"December of an earlier year", {{"Old", 70, 0, "12-20-1992"}}, "Old", 70, {caller}},
  };
  for (const AccountCase& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::DoorHarness node;
    node.Local();
    // One Enter for the greeting's "Press [ENTER]" pause; every case here is greeted.
    node.keyboard.Type("\r");
    ScoreTable& table = node.door.scores;
    table.LastMonthName = "Oct Leader";
    table.LastMonthScore = 800;
    table.Entries = c.entries;
    // A nonzero starting balance shows that CheckAccount sets the balance of a caller it appends
    // to 0.
    table.AccountBalance = 55;
    EXPECT_EQ(node.Run([&] { CheckAccount(node.door); }), -1);
    EXPECT_EQ(table.LastMonthName, c.lastMonthName);
    EXPECT_EQ(table.LastMonthScore, c.lastMonthScore);
    EXPECT_EQ(table.Entries, c.expected);
    // The caller is always appended last, so PlayerIndex equals the entry count.
    EXPECT_EQ(table.PlayerIndex, c.expected.size());
    EXPECT_EQ(table.AccountBalance, 0);
    EXPECT_NE(node.Row(9).find(kLine1), std::string::npos);
  }
}

TEST_F(MonthReset, GreetingOnTheLocalScreen) {
  h.Local();
  h.keyboard.Type("\r");
  Load({}, 0);
  EXPECT_EQ(h.Run([&] { CheckAccount(h.door); }), -1);
  const std::string lines[] = {kLine1, kLine2, kLine3};
  for (int i = 0; i < 3; ++i) {
    const int row = 9 + i;
    // Each greeting line is indented 10 blanks and drawn in colour 9 on 0, checked at its first
    // column, a middle column and its last column.
    EXPECT_EQ(h.screen.TextAt(row, 1, 10), std::string(10, ' ')) << row;
    EXPECT_EQ(h.screen.TextAt(row, 11, static_cast<int>(lines[i].size())), lines[i]) << row;
    for (int column : {11, 40, 10 + static_cast<int>(lines[i].size())}) {
      EXPECT_EQ(h.screen.At(row, column).fg, 9) << row << "," << column;
      EXPECT_EQ(h.screen.At(row, column).bg, 0) << row << "," << column;
    }
  }
  EXPECT_EQ(h.screen.TextAt(22, 1, 28), "Press [ENTER] to continue...");
  // The local caller is named SysOp and becomes the only entry of the empty table.
  EXPECT_EQ(h.door.scores.Entries.at(0).PlayerName, "SysOp");
}

TEST_F(MonthReset, GreetingSentToTheCaller) {
  h.Remote();
  h.line->Type("\r");
  Load({{"A", 900, 2, "12-01-1993"}}, 0);
  EXPECT_EQ(h.Run([&] { CheckAccount(h.door); }), -1);
  const std::string indent(10, ' ');
  // The ANSI caller gets one cursor move to row 9, column 11. The next lines are placed by CR LF
  // and 10 blanks instead of further moves. The prompt moves to row 22 and shows ENTER in its own
  // colour.
  const std::string expected = "\x1b[9;11H\x1b[1;34;40m" + kLine1 + "\r\n" + indent + kLine2 + "\r\n" + indent + kLine3 +
                               "\r\n\x1b[22;1H\x1b[1;37;40mPress [\x1b[1;32;40mENTER\x1b[1;37;40m] to continue...\r\n";
  EXPECT_EQ(fakes::Visible(h.Sent()), fakes::Visible(expected));
  // The remote caller's name is Jane Caller, appended after entry A at index 2.
  EXPECT_EQ(h.door.scores.Entries.back().PlayerName, "Jane Caller");
  EXPECT_EQ(h.door.scores.PlayerIndex, 2u);
}

TEST_F(MonthReset, PlainCallerGetsTheSamePositions) {
  h.Remote(false);
  h.line->Type("\r");
  Load({}, 0);
  EXPECT_EQ(h.Run([&] { CheckAccount(h.door); }), -1);
  const std::string sent = h.Sent();
  // Without ANSI the cursor moves still start with ESC, and no colour codes come between the move
  // to row 22 and the prompt text.
  EXPECT_EQ(sent.substr(0, 7), "\x1b[9;11H");
  EXPECT_NE(sent.find("\x1b[22;1HPress [ENTER]"), std::string::npos) << fakes::Visible(sent);
}

}  // namespace
}  // namespace door
