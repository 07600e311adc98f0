#pragma once
#include "door/framework/door.hpp"

namespace door {

// Reseeds the generator from the clock's minutes and seconds, then sets Die1 and Die2.
void RollDice(Door& door);

}  // namespace door
