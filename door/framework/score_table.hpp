#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace door {

// One player's line of the month's table.
struct PlayerEntry {
  std::string PlayerName;
  double Score = 0;
  double PerfectCount = 0;
  std::string LastPlayed;  // "MM-DD-YYYY"
  bool operator==(const PlayerEntry&) const = default;
};

// The month's table as loaded for this call; shared by the score file, the account check,
// the game and the score screens.
struct ScoreTable {
  std::string LastMonthName;
  double LastMonthScore = 0;
  std::vector<PlayerEntry> Entries;  // position 1 is Entries[0]
  std::size_t PlayerIndex = 0;       // 1-based position of the caller's entry; 0 when none
  bool PlayerFound = false;
  double AccountBalance = 0;
  std::size_t EntryCount() const { return Entries.size(); }
};

}  // namespace door
