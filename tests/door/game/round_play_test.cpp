/*
 * Plays whole rounds through door::PlayRound on a DoorHarness, with dice queued on the fake random
 * source and keys typed on the fake line or console. Each test reads back the RoundEnd value, the
 * Tiles array, the number of reseeds (one per roll), the bytes sent to the caller and the harness
 * screen. Between them the tests cover rejected answers, quitting and ending, a cleared board, and
 * the layout and colours of the score lines, prompt and dice. Tiles holds n at index n − 1 once
 * tile n is taken, and 0 while it still stands.
 */
#include "door/game/round_play.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "support/door_harness.hpp"

namespace {

using door::RoundEnd;
using fakes::DoorHarness;
using fakes::Visible;

// Pairs h.Run's status with the RoundEnd that PlayRound returned. Every test here requires status
// −1, and end keeps Over if the lambda never finished.
struct Played {
  int status = -1;
  RoundEnd end = RoundEnd::Over;
};

Played Play(DoorHarness& h) {
  Played played;
  played.status = h.Run([&] { played.end = door::PlayRound(h.door); });
  return played;
}

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// The prompt rows as the caller receives them, from the blanking of rows 16 and 17 to the
// colour the answer is echoed in.
std::string PromptBytes(bool ansi) {
  // In plain mode esc and both colours are empty, so the cursor moves go out as bare bracket text
  // such as [16;1H and no colour changes are sent. Rows 16 and 17 are each blanked with 79 spaces
  // before CR LF.
  const std::string esc = ansi ? "\x1b" : "";
  const std::string white = ansi ? "\x1b[1;37;40m" : "";
  const std::string green = ansi ? "\x1b[1;32;40m" : "";
  return esc + "[16;1H" + white + Blanks(79) + "\r\n" + Blanks(79) + "\r\n" + esc + "[16;5H" + white +
         "Enter number(s) to take away.\r\n" + white + "    (Enter " + green + "1" + white + " - " + green + "9" +
         white + ", [" + green + "Q" + white + "]uit or [" + green + "E" + white + "]nd round.  Ex: " + green +
         "123" + white + " in numeric order). " + green;
}

class RejectedAnswerTest : public ::testing::TestWithParam<bool> {};

// A roll of 1 + 1 = 2 makes the typed 3 wrong. The caller gets a bell, row 16 is blanked from
// column 5 (74 blanks reach column 78), row 17 is blanked whole, and the same prompt comes back.
// The 2 then takes tile 2, blanked at column 30 + 2 × 2 = 34, and the comparison stops at the
// start of the output for the second roll.
TEST_P(RejectedAnswerTest, RingsTheCallerBlanksAndAsksAgainWithTheSameDice) {
  const bool ansi = GetParam();
  const std::string esc = ansi ? "\x1b" : "";
  DoorHarness h;
  h.Remote(ansi);
  h.clock.now = 12 * 3600 + 7 * 60 + 9;
  h.random.Dice(1, 1);
  h.random.Dice(2, 3);
  h.line->Type("3\r2\rE\r");

  const Played played = Play(h);

  ASSERT_EQ(played.status, -1) << Visible(h.Sent());
  EXPECT_EQ(played.end, RoundEnd::Over);
  ASSERT_EQ(h.random.seeds.size(), 2u);
  // Only the first seed is fixed by the clock: 7 × 100 + 9 = 709.
  EXPECT_EQ(h.random.seeds[0], 709);
  const std::string sent = h.Sent();
  const std::string prompt = PromptBytes(ansi);
  const std::size_t start = sent.find(prompt);
  ASSERT_NE(start, std::string::npos) << Visible(sent);
  const std::string expected = prompt + "3\r\n" + "\a" + esc + "[16;5H" + Blanks(74) + "\r\n" + Blanks(79) + "\r\n" +
                               prompt + "2\r\n" + esc + "[6;34H \r\n" + esc + "[10;31H";
  EXPECT_EQ(Visible(sent.substr(start, expected.size())), Visible(expected));
  // The bell travels only in the byte stream; the local screen records none.
  EXPECT_EQ(h.screen.Bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, RejectedAnswerTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ansi" : "Plain"; });

// rolls is the expected count of reseeds, one per roll. bells counts the BEL bytes sent for
// rejected answers, and tiles is the final Tiles array.
struct Script {
  const char* name;
  std::vector<std::pair<int, int>> dice;
  std::string typed;
  RoundEnd end;
  std::size_t rolls;
  int bells;
  std::array<int, 9> tiles;
};

void PrintTo(const Script& script, std::ostream* os) { *os << script.name; }

// Traced: in "a roll of 2 with tile 2 gone" the first 2 takes tile 2. On the second roll of 2, the
// answers 2 (gone), 11 (repeated) and " 2" (leading blank) each ring once, giving 3 bells before
// E. In "only tile 1 left" the 6 takes tile 6, so only tile 1 stands and the round ends Over with
// no sixth roll. In the last script tiles 1 and 2 stand after the 6, so a fifth roll comes and E
// is needed.
const Script kScripts[] = {
    {"E on the first roll", {{3, 4}}, "E\r", RoundEnd::Over, 1, 0, {}},
    {"lower case e", {{3, 4}}, "e\r", RoundEnd::Over, 1, 0, {}},
    {"Q", {{3, 4}}, "Q\r", RoundEnd::Quit, 1, 0, {}},
    {"lower case q after a take-away", {{3, 4}, {5, 5}}, "7\rq\r", RoundEnd::Quit, 2, 0, {0, 0, 0, 0, 0, 0, 7, 0, 0}},
    {"E after a take-away", {{3, 4}, {2, 2}}, "7\re\r", RoundEnd::Over, 2, 0, {0, 0, 0, 0, 0, 0, 7, 0, 0}},
    {"E spelt out is no E", {{3, 4}}, "END\r E\rE\r", RoundEnd::Over, 1, 2, {}},
    {"a roll of 2 with tile 2 gone", {{1, 1}, {1, 1}}, "2\r2\r11\r 2\rE\r", RoundEnd::Over, 2, 3,
     {0, 2, 0, 0, 0, 0, 0, 0, 0}},
    {"only tile 1 left", {{6, 6}, {6, 6}, {6, 6}, {1, 1}, {3, 3}}, "39\r48\r57\r2\r6\r", RoundEnd::Over, 5, 0,
     {0, 2, 3, 4, 5, 6, 7, 8, 9}},
    {"clean board", {{6, 6}, {6, 6}, {6, 6}, {4, 5}}, "39\r48\r57\r126\r", RoundEnd::Over, 4, 0,
     {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {"tiles 1 and 2 left play on", {{6, 6}, {6, 6}, {6, 6}, {3, 3}, {1, 1}}, "39\r48\r57\r6\rE\r", RoundEnd::Over, 5,
     0, {0, 0, 3, 4, 5, 6, 7, 8, 9}},
};

class RoundScriptTest : public ::testing::TestWithParam<Script> {};

TEST_P(RoundScriptTest, EndsTheRoundAsTyped) {
  const Script& s = GetParam();
  DoorHarness h;
  h.Remote();
  for (const auto& [die1, die2] : s.dice) h.random.Dice(die1, die2);
  h.line->Type(s.typed);

  const Played played = Play(h);

  ASSERT_EQ(played.status, -1) << Visible(h.Sent());
  EXPECT_EQ(played.end, s.end);
  EXPECT_EQ(h.random.seeds.size(), s.rolls);
  EXPECT_EQ(h.door.game.Tiles, s.tiles);
  std::size_t bells = 0;
  // Counting BEL bytes in the sent stream checks that each rejection rang exactly once on the
  // caller's side.
  for (char c : h.Sent()) bells += c == '\a';
  EXPECT_EQ(bells, static_cast<std::size_t>(s.bells));
  EXPECT_EQ(h.screen.Bells(), 0);
  for (int n = 1; n <= 9; ++n) {
    // Tile n sits at row 6, column 30 + 2n, so tile 9 is at 48. Its digit shows only while Tiles
    // holds 0 for it.
    EXPECT_EQ(h.screen.At(6, 30 + 2 * n).ch, s.tiles[static_cast<std::size_t>(n - 1)] == 0 ? '0' + n : ' ')
        << "tile " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Rounds, RoundScriptTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) {
                           // gtest test names allow only letters, digits and underscores, so every
                           // other character of the script name becomes an underscore.
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           }
                           return name;
                         });

// The score is grouped in threes with commas ($1,234,567). Both lines are padded to 80 columns: 4
// blanks, the text, then 76 minus the text's length.
TEST(RoundPlayTest, ScoreAndRoundLines) {
  const struct {
    double score;
    int round;
    std::string money;
  } cases[] = {{0, 1, "$0"}, {1450, 2, "$1,450"}, {1234567, 5, "$1,234,567"}};
  for (const auto& c : cases) {
    DoorHarness h;
    h.Remote();
    h.door.game.GameScore = c.score;
    h.door.game.RoundNumber = c.round;
    h.line->Type("E\r");
    ASSERT_EQ(Play(h).status, -1);
    const std::string scoreLine = "Game Score: " + c.money;
    const std::string roundLine = "Round: " + std::to_string(c.round);
    EXPECT_EQ(h.screen.RowText(2), Blanks(4) + scoreLine + Blanks(76 - static_cast<int>(scoreLine.size())));
    EXPECT_EQ(h.screen.RowText(3), Blanks(4) + roundLine + Blanks(76 - static_cast<int>(roundLine.size())));
    // "Game Score: " runs from column 5 to 16 in colour 15, so the amount starts at 17 in colour
    // 10. "Round: " ends at column 11, and the number at 12 is colour 12.
    EXPECT_EQ(h.screen.At(2, 16).fg, 15);
    EXPECT_EQ(h.screen.At(2, 17).fg, 10);
    EXPECT_EQ(h.screen.At(3, 11).fg, 15);
    EXPECT_EQ(h.screen.At(3, 12).fg, 12);
    const std::string bytes = "\x1b[2;5H\x1b[1;37;40mGame Score: \x1b[1;32;40m" + c.money + "\r\n" +
                              "\x1b[3;5H\x1b[1;37;40mRound: \x1b[1;31;40m" + std::to_string(c.round) + "\r\n";
    EXPECT_NE(h.Sent().find(bytes), std::string::npos) << Visible(h.Sent());
    // rfind at position 0 can only match a prefix, so the form feed and clear must be the very
    // first bytes sent.
    EXPECT_EQ(h.Sent().rfind("\f\x1b[2J\x1b[H\r\n", 0), 0u) << "the screen is cleared first";
  }
}

TEST(RoundPlayTest, PromptPiecesAndEchoOnTheLocalScreen) {
  DoorHarness h;
  h.Remote();
  h.random.Dice(6, 1);
  h.line->Type("e\r");
  ASSERT_EQ(Play(h).status, -1);

  const struct {
    std::string text;
    int fg;
  } pieces[] = {
      {"    (Enter ", 15}, {"1", 10}, {" - ", 15},  {"9", 10},  {", [", 15}, {"Q", 10},
      {"]uit or [", 15},  {"E", 10}, {"]nd round.  Ex: ", 15}, {"123", 10}, {" in numeric order). ", 15},
  };
  // The pieces add up to 69 characters from column 1, so the echoed answer lands in column 70, in
  // the colour left by the last piece.
  int column = 1;
  for (const auto& piece : pieces) {
    EXPECT_EQ(h.screen.TextAt(17, column, static_cast<int>(piece.text.size())), piece.text) << "column " << column;
    for (std::size_t i = 0; i < piece.text.size(); ++i) {
      EXPECT_EQ(h.screen.At(17, column + static_cast<int>(i)).fg, piece.fg) << "column " << column + i;
    }
    column += static_cast<int>(piece.text.size());
  }
  EXPECT_EQ(column, 70);
  EXPECT_EQ(h.screen.At(17, 70).ch, 'e');
  EXPECT_EQ(h.screen.At(17, 70).fg, 10);
  EXPECT_EQ(h.screen.TextAt(16, 1, 80), Blanks(4) + "Enter number(s) to take away." + Blanks(47));
  EXPECT_EQ(h.screen.At(16, 5).fg, 15);
  // The roll on the dice: six on the left, one on the right.
  EXPECT_EQ(h.door.game.Die1, 6);
  EXPECT_EQ(h.door.game.Die2, 1);
  // Row 12 is the middle row of both dice. Die 1 spans columns 33–37 and die 2 columns 42–46: the
  // six shows the same byte at both ends, and the one shows it once in the centre.
  EXPECT_EQ(h.screen.TextAt(12, 33, 5), "\xFE   \xFE");
  EXPECT_EQ(h.screen.TextAt(12, 42, 5), "  \xFE  ");
  EXPECT_EQ(h.screen.TextAt(11, 42, 5), Blanks(5));
}

TEST(RoundPlayTest, EveryRoundStartsWithAllTilesAndNoPause) {
  DoorHarness h;
  h.Remote(true, "10");  // a short page: the round start alone would fill it
  // NonStop starts at 0 so that the test proves PlayRound turns it on itself; without that, a
  // 10-line page would stop at a More prompt.
  h.door.term.NonStop = 0;
  // All nine tiles are marked taken beforehand. Afterwards only 7 is taken, so the round must
  // reset Tiles before play.
  h.door.game.Tiles = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  h.random.Dice(3, 4);
  h.line->Type("7\rE\r");

  const Played played = Play(h);

  ASSERT_EQ(played.status, -1) << Visible(h.Sent());
  EXPECT_EQ(h.door.game.Tiles, (std::array<int, 9>{0, 0, 0, 0, 0, 0, 7, 0, 0}));
  EXPECT_EQ(h.door.term.NonStop, 1);
  EXPECT_EQ(h.Sent().find("More: ("), std::string::npos);
  EXPECT_EQ(h.screen.TextAt(6, 30, 21), "\xB3 1 2 3 4 5 6   8 9 \xB3");
}

// Roll 2 + 2 = 4: the 5 is rejected, 13 takes tiles 1 and 3, and q at the next prompt quits. The
// rejection rings nothing on the local screen.
TEST(RoundPlayTest, LocalPlayTakesTheConsoleKeys) {
  DoorHarness h;
  h.Local();
  h.random.Dice(2, 2);
  h.keyboard.Type("5\r13\rq\r");

  const Played played = Play(h);

  ASSERT_EQ(played.status, -1);
  EXPECT_EQ(played.end, RoundEnd::Quit);
  EXPECT_EQ(h.door.game.Tiles, (std::array<int, 9>{1, 0, 3, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(h.screen.Bells(), 0);
}

}  // namespace
