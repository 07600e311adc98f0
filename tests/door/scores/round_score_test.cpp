/*
 * Tests of end-of-round scoring and the game-complete question. ScoreRound adds the round's score
 * to GameScore, advances RoundNumber, counts perfect rounds and shows the round score on row 12.
 * After the fifth round it also shows the game total on row 13 and adds that total to
 * AccountBalance. GameComplete asks whether to show the score board and takes only Y or N. Tests
 * set the game state directly, then check the state, the screen cells and the bytes sent.
 */
#include "door/scores/round_score.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "support/door_harness.hpp"

namespace {

using door::ScoresWanted;
using fakes::DoorHarness;
using fakes::Visible;

// Each listed tile n is stored as n at index n - 1, and every other slot stays 0; for example {4,
// 5} gives {0,0,0,4,5,0,0,0,0}.
std::array<int, 9> TakenAway(std::initializer_list<int> tiles) {
  std::array<int, 9> state{};
  for (int n : tiles) state[n - 1] = n;
  return state;
}

const std::array<int, 9> kAllNine = TakenAway({1, 2, 3, 4, 5, 6, 7, 8, 9});

TEST(ScoreRound, ScoresTheTilesTakenAndShowsTheRoundOnRowTwelve) {
  // The expected scores are ten times the sum of the tiles taken, with 1000 more when all nine are
  // taken. So 4 + 5 gives 90, tiles 2 to 9 (sum 44) give 440, and 1 to 9 give 450 + 1000 = 1450,
  // shown as "1,450".
  const struct {
    const char* what;
    std::array<int, 9> tiles;
    double score;
    const char* shown;
    int perfect;
  } cases[] = {
      {"ended with E at once", {}, 0, "0", 0},
      {"perfect round", kAllNine, 1450, "1,450", 1},
      {"all but tile 1", TakenAway({2, 3, 4, 5, 6, 7, 8, 9}), 440, "440", 0},
      {"a 4 and a 5", TakenAway({4, 5}), 90, "90", 0},
  };
  for (const auto& c : cases) {
    DoorHarness h;
    h.Remote();
    // Round 2 is not the last, so the balance stays at 500 and row 13, where the game total would
    // go, stays blank.
    h.door.game.RoundNumber = 2;
    h.door.game.GameScore = 100;
    h.door.game.PerfectRounds = 1;
    h.door.scores.AccountBalance = 500;
    h.door.game.Tiles = c.tiles;
    h.line->Type("\r");
    EXPECT_EQ(h.Run([&] { door::ScoreRound(h.door); }), -1) << c.what;

    EXPECT_EQ(h.door.game.GameScore, 100 + c.score) << c.what;
    EXPECT_EQ(h.door.game.RoundNumber, 3) << c.what;
    EXPECT_EQ(h.door.game.PerfectRounds, 1 + c.perfect) << c.what;
    EXPECT_EQ(h.door.scores.AccountBalance, 500) << "only the last round adds to the balance";
    const std::string line = std::string("You got a ") + c.shown + " score for that round.";
    EXPECT_EQ(h.screen.TextAt(12, 25, static_cast<int>(line.size())), line) << c.what;
    EXPECT_EQ(h.screen.At(12, 25).fg, 15);
    // The number starts at column 35, ten characters into a line that starts at 25, in colour 10,
    // while the words are in colour 15.
    EXPECT_EQ(h.screen.At(12, 35).fg, 10);
    EXPECT_EQ(h.screen.RowText(13), std::string(80, ' ')) << c.what;
    EXPECT_EQ(h.screen.TextAt(22, 1, 28), "Press [ENTER] to continue...");
    EXPECT_NE(h.Sent().find(std::string("\x1b[1;32;40m") + c.shown + "\x1b[1;37;40m score for that round.\r\n"),
              std::string::npos)
        << Visible(h.Sent());
  }
}

// Five perfect rounds from round 1 give 5 × 1450 = 7250, added once to the starting 300 for 7550.
// GameOver is false before each of the five rounds and true only once RoundNumber reaches 6.
TEST(ScoreRound, FivePerfectRoundsMakeAGameOf7250AddedToTheBalance) {
  DoorHarness h;
  h.Local();
  h.door.game.RoundNumber = 1;
  h.door.scores.AccountBalance = 300;
  for (int round = 1; round <= 5; ++round) {
    EXPECT_FALSE(door::GameOver(h.door.game)) << round;
    h.door.game.Tiles = kAllNine;
    h.keyboard.Type("\r");
    door::ScoreRound(h.door);
  }
  EXPECT_TRUE(door::GameOver(h.door.game));
  EXPECT_EQ(h.door.game.RoundNumber, 6);
  EXPECT_EQ(h.door.game.PerfectRounds, 5);
  EXPECT_EQ(h.door.game.GameScore, 7250);
  EXPECT_EQ(h.door.scores.AccountBalance, 7550);
  EXPECT_EQ(h.screen.TextAt(12, 25, 37), "You got a 1,450 score for that round.");
  EXPECT_EQ(h.screen.TextAt(13, 22, 42), "You got a 7,250 total score for this game.");
  // The total's number starts at column 32, ten columns after its line starts at column 22.
  EXPECT_EQ(h.screen.At(13, 32).fg, 10);
}

TEST(GameComplete, YOrNInEitherCaseDecidesAboutTheScoreBoard) {
  const std::pair<const char*, ScoresWanted> cases[] = {
      {"y", ScoresWanted::Yes}, {"Y", ScoresWanted::Yes}, {"n", ScoresWanted::No}, {"N", ScoresWanted::No}};
  for (const auto& [answer, expected] : cases) {
    DoorHarness h;
    h.Remote();
    h.line->Type(std::string(answer) + "\r");
    EXPECT_EQ(door::GameComplete(h.door), expected) << answer;
    const std::string question = "Game complete.  Do you wish to see the scores (Y/N)? ";
    EXPECT_EQ(h.screen.TextAt(12, 15, static_cast<int>(question.size())), question);
    // The question starts at column 15 and is 53 characters long, so the echo lands at column 68.
    EXPECT_EQ(h.screen.At(12, 68).ch, static_cast<unsigned char>(answer[0]));
    EXPECT_EQ(h.screen.At(12, 68).fg, 15) << "the answer echoes in the question's colour";
    EXPECT_EQ(h.Sent().find('\a'), std::string::npos);
  }
}

TEST(GameComplete, OtherAnswerRingsBlanksItAndAsksAgainWithoutClearing) {
  for (const bool ansi : {true, false}) {
    DoorHarness h;
    h.Remote(ansi);
    h.line->Type("xyzzy\rN\r");
    EXPECT_EQ(door::GameComplete(h.door), ScoresWanted::No);
    const std::string sent = h.Sent();
    // The blanking position goes out with the caller's prefix, the question's with ESC.
    const std::string blank = std::string(ansi ? "\x1b" : "") + "[12;68H" + std::string(11, ' ');
    // After the bad answer come CR LF, a bell and CR LF. Then 11 blanks written at the answer's
    // column erase the echo before the question is placed again at row 12, column 15.
    EXPECT_NE(sent.find("xyzzy\r\n\a\r\n" + blank + "\x1b[12;15H"), std::string::npos) << Visible(sent);
    // A single form feed in the whole exchange shows that the question is asked again without
    // clearing the screen.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\f'), 1);
    // N overwrites the first of the 11 blanks, leaving 10 blanks after it.
    EXPECT_EQ(h.screen.TextAt(12, 68, 11), "N          ");
  }
}

TEST(ScoreRound, PlainCallerGetsThePositionsWithoutEsc) {
  DoorHarness h;
  h.Remote(false);
  // Round 5 is the last, so both the round line and the total line appear. With no tiles set, both
  // show 0.
  h.door.game.RoundNumber = 5;
  h.line->Type("\r");
  door::ScoreRound(h.door);
  EXPECT_NE(h.Sent().find("[12;25HYou got a 0 score for that round.\r\n[13;22HYou got a 0 total score for this game.\r\n[22;1H"),
            std::string::npos)
      << Visible(h.Sent());
  // Unlike the menu, scoring sends no ESC byte at all to a caller without ANSI.
  EXPECT_EQ(h.Sent().find('\x1b'), std::string::npos);
}

}  // namespace
