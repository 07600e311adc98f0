/*
 * Scores a finished round from the nine tile values, adds it to the game and asks at the end
 * whether to show the scores. ScoreRound must run exactly once per round because it advances
 * RoundNumber. Once RoundNumber passes kRoundsPerGame, GameOver is true, and the total is shown
 * and added to AccountBalance.
 */
#include "door/scores/round_score.hpp"

#include <string>

#include "common/text_format.hpp"
#include "door/framework/input.hpp"
#include "door/framework/output.hpp"

namespace door {
namespace {

constexpr int kPerfectBonus = 1000;

// A round is perfect only when tile n holds n for every n from 1 to 9.
bool Perfect(const GameState& game) {
  for (int n = 1; n <= 9; ++n) {
    if (game.Tiles[n - 1] != n) return false;
  }
  return true;
}

std::string WithCommas(double number) { return common::InsertCommas(common::NumberText(number)); }

void ShowScoreLine(Door& door, int row, int column, double score, const char* what) {
  MoveCursor(door, row, column);
  WriteInColour(door, "You got a ", Colour::c15_0);
  WriteInColour(door, WithCommas(score), Colour::c10_0);
  WriteInColour(door, what, Colour::c15_0);
  EndLine(door);
}

}  // namespace

int RoundScore(const GameState& game) {
  int sum = 0;
  for (int tile : game.Tiles) sum += tile;
  // For example, tiles 1 to 9 in order sum to 45, giving 450 + 1000 = 1450.
  return 10 * sum + (Perfect(game) ? kPerfectBonus : 0);
}

// With five rounds, this becomes true when the fifth ScoreRound raises RoundNumber to 6.
bool GameOver(const GameState& game) { return game.RoundNumber > kRoundsPerGame; }

void ScoreRound(Door& door) {
  ClearScreen(door);
  GameState& game = door.game;
  const int score = RoundScore(game);
  if (Perfect(game)) ++game.PerfectRounds;
  game.GameScore += score;
  ++game.RoundNumber;

  ShowScoreLine(door, 12, 25, score, " score for that round.");
  if (GameOver(game)) ShowScoreLine(door, 13, 22, game.GameScore, " total score for this game.");
  MoveCursor(door, 22, 1);
  PressEnter(door);
  // The total is added only after Enter and only at game end; on a quit, PlayGame adds the partial
  // total instead.
  if (GameOver(game)) door.scores.AccountBalance += game.GameScore;
}

ScoresWanted GameComplete(Door& door) {
  door.activity = "game end";
  ClearScreen(door);
  for (;;) {
    MoveCursor(door, 12, 15, Prefix::Esc);
    WriteInColour(door, "Game complete.  Do you wish to see the scores (Y/N)? ", Colour::c15_0);
    ReadInput(door);
    const std::string answer = common::UpperCase(door.term.InputLine);
    if (answer == "Y") return ScoresWanted::Yes;
    if (answer == "N") return ScoresWanted::No;
    Bell(door);
    // Blank the rejected answer; the screen is not cleared again.
    MoveCursor(door, 12, 68);
    door.term.PendingText = std::string(11, ' ');
    door.term.SameLine = 1;
    WriteText(door);
  }
}

}  // namespace door
