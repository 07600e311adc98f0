/*
 * Rolls the two dice from a generator reseeded by the clock.
 */
#include <algorithm>

#include "door/game/dice.hpp"

namespace door {
namespace {

// Maps r from 0 up to 1 onto 1-6, so 0.5 gives 4; the clamp keeps the result within 1-6.
int Face(double r) { return std::clamp(static_cast<int>(r * 6 + 1), 1, 6); }

}  // namespace

void RollDice(Door& door) {
  const platform::TimeOfDay time = door.clock.Time();
  // Minute 7, second 25 gives the seed 725.
  door.random.Reseed(time.minutes * 100 + time.seconds);
  door.game.Die1 = Face(door.random.Next());
  door.game.Die2 = Face(door.random.Next());
}

}  // namespace door
