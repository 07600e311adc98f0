#pragma once
#include <array>

namespace door {

// The game in progress; shared by the round play and the round score.
struct GameState {
  std::array<int, 9> Tiles{};  // entry n-1: 0 while tile n stands, n once taken away
  int Die1 = 1;
  int Die2 = 1;
  int RoundNumber = 0;
  double GameScore = 0;
  int PerfectRounds = 0;
};

}  // namespace door
