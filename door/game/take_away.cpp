/*
 * Answers are checked against a table of tile sets, built once on first use and indexed by the
 * dice total.
 */
#include "door/game/take_away.hpp"

#include <algorithm>

#include "door/game/board.hpp"

namespace door {
namespace {

TakeAwayTableRows BuildTable() {
  TakeAwayTableRows rows;
  // Every subset of tiles 1-9, as a bit mask; the digits come out in increasing order.
  for (int mask = 1; mask < (1 << 9); ++mask) {
    std::string answer;
    int sum = 0;
    for (int tile = 1; tile <= 9; ++tile) {
      if (mask & (1 << (tile - 1))) {
        answer.push_back(static_cast<char>('0' + tile));
        sum += tile;
      }
    }
    // Example: mask 5 (bits for tiles 1 and 3) gives "13" with sum 4 and goes into row 4. Sets of
    // more than four tiles or with sums outside 2-12 are dropped.
    if (answer.size() <= 4 && sum >= 2 && sum <= 12) rows[sum].push_back(answer);
  }
  return rows;
}

}  // namespace

const TakeAwayTableRows& TakeAwayTable() {
  static const TakeAwayTableRows rows = BuildTable();
  return rows;
}

bool TakeAway(Door& door, std::string_view answer, int die1, int die2, std::array<int, 9>& tiles) {
  const int total = die1 + die2;
  if (total < 2 || total > 12) return false;
  const std::vector<std::string>& row = TakeAwayTable()[total];
  // Only exact table strings pass, so "31" and "11" are rejected.
  if (std::find(row.begin(), row.end(), answer) == row.end()) return false;
  for (char digit : answer) {
    // Every named tile must still be standing before anything is erased; a taken tile holds its
    // number.
    if (tiles[digit - '1'] != 0) return false;
  }
  // "12" goes out as one write; any other answer is erased tile by tile.
  if (answer == "12") {
    EraseFirstTwoTiles(door);
  } else {
    for (char digit : answer) EraseTile(door, digit - '0');
  }
  for (char digit : answer) tiles[digit - '1'] = digit - '0';
  return true;
}

}  // namespace door
