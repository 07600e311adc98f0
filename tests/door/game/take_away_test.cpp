/*
 * Checks door::TakeAwayTable, the tile sets that make each dice total, and door::TakeAway, which
 * accepts or rejects a typed answer for a roll, marks the taken tiles and blanks their digits on
 * row 6 of the board drawn by DrawBoard. A rejected answer must leave the tiles, the screen and
 * the sent bytes untouched. An accepted one stores n at index n − 1 for each tile taken and blanks
 * column 30 + 2n. The byte tests pin down when neighbouring erasures are merged into a single
 * write.
 */
#include "door/game/take_away.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "door/game/board.hpp"
#include "support/door_harness.hpp"

namespace {

using fakes::DoorHarness;
using fakes::Visible;

// Rows are indexed by total, 0 to 12. Each expected entry lists distinct digits in rising order
// that add up to that total, such as 1 + 2 + 4 = 7 in row 7. Both sides are sorted, so the order
// inside a row is free, but a missing or duplicated set still fails.
TEST(TakeAwayTableTest, GeneratedRowsEqualTheRuleBook) {
  const std::vector<std::vector<std::string>> expected = {
      {},
      {},
      {"2"},
      {"12", "3"},
      {"13", "4"},
      {"14", "23", "5"},
      {"15", "24", "123", "6"},
      {"16", "25", "34", "124", "7"},
      {"17", "26", "35", "125", "134", "8"},
      {"9", "18", "27", "36", "45", "126", "135", "234"},
      {"19", "28", "37", "46", "127", "136", "145", "235", "1234"},
      {"29", "38", "47", "56", "128", "137", "146", "236", "245", "1235"},
      {"39", "48", "57", "129", "138", "147", "156", "237", "246", "345", "1236", "1245"},
  };
  const door::TakeAwayTableRows& table = door::TakeAwayTable();
  for (int total = 0; total <= 12; ++total) {
    std::vector<std::string> generated = table[static_cast<std::size_t>(total)];
    std::vector<std::string> wanted = expected[static_cast<std::size_t>(total)];
    std::sort(generated.begin(), generated.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(generated, wanted) << "total " << total;
  }
}

struct Case {
  const char* name;
  std::string answer;
  int die1;
  int die2;
  // These tiles are erased from the board and marked in tiles before the answer is tried.
  std::vector<int> takenBefore;
  bool accepted;
  std::vector<int> erasedColumns;  // row 6 digit columns the answer blanks
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The rejections cover digit order, a blank anywhere, a repeated digit, 0, a sum that misses the
// total, and a tile already gone. With tile 4 gone, "16", "25" and "7" are still accepted on a 7
// because they avoid 4.
const Case kCases[] = {
    {"roll 2 with tile 2 gone", "2", 1, 1, {2}, false, {}},
    {"roll 2", "2", 1, 1, {}, true, {34}},
    {"out of order", "21", 1, 2, {}, false, {}},
    {"leading blank", " 12", 1, 2, {}, false, {}},
    {"trailing blank", "12 ", 1, 2, {}, false, {}},
    {"three and a blank", "3 ", 1, 2, {}, false, {}},
    {"repeated digit", "55", 5, 5, {}, false, {}},
    {"zero", "0", 3, 4, {}, false, {}},
    {"ten", "10", 4, 6, {}, false, {}},
    {"eleven", "11", 5, 6, {}, false, {}},
    {"empty", "", 1, 1, {}, false, {}},
    {"answer for another total", "9", 4, 4, {}, false, {}},
    {"four tiles on a ten", "1234", 4, 6, {}, true, {32, 34, 36, 38}},
    {"four tiles on a ten, one gone", "1234", 4, 6, {3}, false, {}},
    {"124 with tile 4 gone", "124", 3, 4, {4}, false, {}},
    {"34 with tile 4 gone", "34", 3, 4, {4}, false, {}},
    {"16 with tile 4 gone", "16", 3, 4, {4}, true, {32, 42}},
    {"25 with tile 4 gone", "25", 3, 4, {4}, true, {34, 40}},
    {"7 with tile 4 gone", "7", 3, 4, {4}, true, {44}},
    {"4 with tile 4 gone", "4", 1, 3, {4}, false, {}},
    {"13 with tile 4 gone", "13", 1, 3, {4}, true, {32, 36}},
    {"12 on a 3", "12", 1, 2, {}, true, {32, 34}},
    {"lower row answer on a 12", "1245", 6, 6, {}, true, {32, 34, 38, 40}},
};

class TakeAwayTest : public ::testing::TestWithParam<Case> {};

TEST_P(TakeAwayTest, DecidesAndAppliesTheAnswer) {
  const Case& c = GetParam();
  DoorHarness h;
  h.Remote();
  door::DrawBoard(h.door);
  std::array<int, 9> tiles{};
  for (int n : c.takenBefore) {
    door::EraseTile(h.door, n);
    tiles[static_cast<std::size_t>(n - 1)] = n;
  }
  const std::array<int, 9> tilesBefore = tiles;
  std::vector<std::string> rowsBefore;
  for (int row = 1; row <= 25; ++row) rowsBefore.push_back(h.screen.RowText(row));
  // Emptying the sent bytes here means the later empty check sees only what TakeAway itself sends.
  h.TakeSent();

  const bool accepted = door::TakeAway(h.door, c.answer, c.die1, c.die2, tiles);

  ASSERT_EQ(accepted, c.accepted);
  if (!accepted) {
    EXPECT_EQ(tiles, tilesBefore);
    EXPECT_EQ(h.TakeSent(), "");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(h.screen.RowText(row), rowsBefore[row - 1]) << "row " << row;
    return;
  }
  std::array<int, 9> expectedTiles = tilesBefore;
  for (int column : c.erasedColumns) {
    // Turns a column back into a tile: (34 − 30) / 2 = 2.
    const int n = (column - 30) / 2;
    expectedTiles[static_cast<std::size_t>(n - 1)] = n;
  }
  EXPECT_EQ(tiles, expectedTiles);
  for (int n = 1; n <= 9; ++n) {
    const int column = 30 + 2 * n;
    const bool blank = std::find(c.erasedColumns.begin(), c.erasedColumns.end(), column) != c.erasedColumns.end() ||
                       std::find(c.takenBefore.begin(), c.takenBefore.end(), n) != c.takenBefore.end();
    EXPECT_EQ(h.screen.At(6, column).ch, blank ? ' ' : '0' + n) << "tile " << n;
  }
  // The bytes at columns 30 and 50 must survive, so merged blank runs stay between them.
  EXPECT_EQ(h.screen.At(6, 30).ch, 0xB3);
  EXPECT_EQ(h.screen.At(6, 50).ch, 0xB3);
}

INSTANTIATE_TEST_SUITE_P(Answers, TakeAwayTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           }
                           return name;
                         });

// The digits go in the answer's order, one erasure each; "12" is a single three-blank write.
TEST(TakeAwayBytesTest, ErasuresFollowTheAnswer) {
  // Tiles 1 and 2 sit at columns 32 and 34, so one run of three blanks covers both and the gap
  // between. Tiles 1 and 3 at 32 and 36 are not neighbours and get two writes, each ended by CR
  // LF.
  const struct {
    std::string answer;
    int die1;
    int die2;
    std::string expected;
  } cases[] = {
      {"12", 1, 2, "\x1b[6;32H   \r\n"},
      {"13", 2, 2, "\x1b[6;32H \r\n\x1b[6;36H \r\n"},
      {"126", 4, 5, "\x1b[6;32H \r\n\x1b[6;34H \r\n\x1b[6;42H \r\n"},
  };
  for (const auto& c : cases) {
    DoorHarness h;
    h.Remote();
    door::DrawBoard(h.door);
    h.TakeSent();
    std::array<int, 9> tiles{};
    ASSERT_TRUE(door::TakeAway(h.door, c.answer, c.die1, c.die2, tiles)) << c.answer;
    EXPECT_EQ(Visible(h.TakeSent()), Visible(c.expected)) << c.answer;
  }
}

// In local play the screen shows the merged erase directly: columns 31 to 35 are blank and the 3
// follows at 36.
TEST(TakeAwayBytesTest, TwelveOnAThreeBlanksColumns32To34) {
  DoorHarness h;
  h.Local();
  door::DrawBoard(h.door);
  std::array<int, 9> tiles{};
  ASSERT_TRUE(door::TakeAway(h.door, "12", 1, 2, tiles));
  EXPECT_EQ(h.screen.TextAt(6, 30, 21), "\xB3     3 4 5 6 7 8 9 \xB3");
  EXPECT_EQ(tiles[0], 1);
  EXPECT_EQ(tiles[1], 2);
}

}  // namespace
