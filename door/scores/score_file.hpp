#pragma once
#include <string>
#include <string_view>

#include "door/framework/door.hpp"

// PIPTUM.SCO: the month's table shared by every node that runs the door.
namespace door {

inline constexpr const char* kScoreFileName = "PIPTUM.SCO";

// A text as the file keeps it: a double quote becomes an apostrophe (the format cannot escape
// it), and names are matched in this form.
std::string StoredName(std::string_view name);

// The file's exact text: line 1 last month's scorer, then one line per entry, CR LF ends.
std::string ScoreFileText(const ScoreTable& table);
// Reads what ScoreFileText writes. Bad input is a RuntimeFailure with a failure number.
ScoreTable ParseScoreFile(std::string_view text);

// Reads PIPTUM.SCO and the configuration lines; finds the caller's entry of this month.
void LoadScores(Door& door);
// Adds this game to the caller's entry in the file as it is now, sorts and replaces the file.
void SaveScores(Door& door);

// Stable, highest score first; equal scores keep their order.
void SortByScore(ScoreTable& table);

}  // namespace door
