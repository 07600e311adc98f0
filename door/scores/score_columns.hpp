#pragma once
#include <string>

#include "door/framework/score_table.hpp"

// The pieces the score board and both bulletins build their lines from.
namespace door {

inline constexpr const char* kColumnHeader =
    "Player Name                 Score        Perfect Rounds  Last Played";

// 72 double lines.
std::string Rule();
// "NAME with $1,234": last month's high scorer.
std::string LastMonthText(const ScoreTable& table);
// Score, perfect count and date, padded to 20, 9 and 8.
std::string EntryColumns(const PlayerEntry& entry);

}  // namespace door
