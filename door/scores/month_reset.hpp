#pragma once
#include <string>

#include "door/framework/door.hpp"

namespace door {

// A new month has begun when position 1 was last played in another month (or year), or the
// table is empty.
bool MonthTest(const ScoreTable& table, const std::string& today);

// Closes the month: its leader (position 1) becomes last month's high scorer, the entries go.
void CloseMonth(ScoreTable& table);

// Takes the caller's balance from the entry, or opens an account with the greeting.
void CheckAccount(Door& door);
void OpenAccount(Door& door);

}  // namespace door
