#pragma once
#include "door/framework/door.hpp"

namespace door {

// How a round left the game screen.
enum class RoundEnd {
  Over,  // E, only tile 1 standing, or no tile standing: the round is scored next
  Quit,  // Q: the game stops unscored for this round
};

// Plays one round of the current game (RoundNumber and GameScore as they stand).
RoundEnd PlayRound(Door& door);

}  // namespace door
