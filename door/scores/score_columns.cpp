/*
 * Builds the shared text pieces: the 72-wide rule, last month's scorer line, and an entry's score,
 * perfect count and date columns.
 */
#include "door/scores/score_columns.hpp"

#include "common/text_format.hpp"

namespace door {

std::string Rule() { return std::string(72, '\xCD'); }

std::string LastMonthText(const ScoreTable& table) {
  return table.LastMonthName + " with " + common::MoneyText(table.LastMonthScore);
}

std::string EntryColumns(const PlayerEntry& entry) {
  return common::PadRight(common::MoneyText(entry.Score), 20) +
         common::PadRight(common::NumberText(entry.PerfectCount), 9) + common::PadRight(entry.LastPlayed, 8);
}

}  // namespace door
