#pragma once
#include "door/framework/door.hpp"

// Scoring a finished round, and the question that ends a game.
namespace door {

inline constexpr int kRoundsPerGame = 5;

// 10 times the tiles taken away, plus 1000 when all nine are gone.
int RoundScore(const GameState& game);

// Scores the round just ended into GameScore, advances RoundNumber and shows the result; after
// the last round also the game's total, which then goes into the caller's AccountBalance.
void ScoreRound(Door& door);

// True once the last round has been scored.
bool GameOver(const GameState& game);

enum class ScoresWanted { Yes, No };

// "Game complete.  Do you wish to see the scores (Y/N)?" until Y or N in either case.
ScoresWanted GameComplete(Door& door);

}  // namespace door
