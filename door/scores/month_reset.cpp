/*
 * Decides whether the score table belongs to an earlier month and closes such a month by keeping
 * its leader. It also sets the caller's AccountBalance. CheckAccount reads the balance from the
 * entry LoadScores found; otherwise OpenAccount closes a stale month, appends a zero entry dated
 * today and greets the caller. PlayerIndex is 1-based, and 0 means no entry.
 */
#include "door/scores/month_reset.hpp"

#include <string_view>

#include "door/framework/input.hpp"
#include "door/framework/output.hpp"
#include "door/scores/score_file.hpp"

namespace door {
namespace {

// A part of a date that may be too short to hold it: what there is of it.
std::string_view Part(std::string_view date, std::size_t start, std::size_t length) {
  // A start past the end gives an empty view, and substr cuts a length that runs over, so a short
  // date compares only what it has.
  return start < date.size() ? date.substr(start, length) : std::string_view();
}

void Greet(Door& door) {
  const std::string indent(10, ' ');
  MoveCursor(door, 9, 11, Prefix::Esc);
  WriteInColour(door, "Since your account balance was zero, one of two things has", Colour::c9_0);
  EndLine(door);
  WriteLine(door, indent + "happened.  A new month has started, or this is your first");
  WriteLine(door, indent + "time playing.  Either way, good luck playing Pipstumblers!");
  MoveCursor(door, 22, 1, Prefix::Esc);
  PressEnter(door);
}

}  // namespace

bool MonthTest(const ScoreTable& table, const std::string& today) {
  if (table.Entries.empty()) return true;
  const std::string_view played = table.Entries.front().LastPlayed;
  // Characters 0–1 and 6–9 of both dates are compared; a difference in either pair counts as a new
  // month.
  return Part(played, 0, 2) != Part(today, 0, 2) || Part(played, 6, 4) != Part(today, 6, 4);
}

void CloseMonth(ScoreTable& table) {
  table.LastMonthName = table.Entries.empty() ? std::string() : table.Entries.front().PlayerName;
  table.LastMonthScore = table.Entries.empty() ? 0 : table.Entries.front().Score;
  table.Entries.clear();
  table.PlayerIndex = 0;
}

void CheckAccount(Door& door) {
  ScoreTable& table = door.scores;
  if (!table.PlayerFound) {
    OpenAccount(door);
    return;
  }
  // The -1 turns the 1-based PlayerIndex into a vector index.
  table.AccountBalance = table.Entries[table.PlayerIndex - 1].Score;
}

void OpenAccount(Door& door) {
  ScoreTable& table = door.scores;
  const std::string today = door.clock.Date();
  if (MonthTest(table, today)) CloseMonth(table);
  table.AccountBalance = 0;
  // The name is stored in the file's form so a later FindPlayer using StoredName matches it.
  table.Entries.push_back({StoredName(door.info.CallerName), 0, 0, today});
  // The new entry is last, so its 1-based position equals the size.
  table.PlayerIndex = table.Entries.size();
  Greet(door);
}

}  // namespace door
