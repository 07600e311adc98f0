#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "door/framework/door.hpp"

namespace door {

// For each roll total 2-12 (index = total), the accepted answers: one to four different tiles
// 1-9 in increasing order whose numbers add up to the total.
using TakeAwayTableRows = std::array<std::vector<std::string>, 13>;
const TakeAwayTableRows& TakeAwayTable();

// Accepts an answer that names standing tiles adding up to the roll: erases them on the board
// and marks them taken. A rejected answer changes and draws nothing.
bool TakeAway(Door& door, std::string_view answer, int die1, int die2, std::array<int, 9>& tiles);

}  // namespace door
