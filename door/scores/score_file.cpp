#include "door/scores/score_file.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "common/text_format.hpp"
#include "door/framework/drop_files.hpp"
#include "door/framework/failure.hpp"
#include "door/framework/output.hpp"
#include "door/scores/month_reset.hpp"
#include "platform/dos_files.hpp"

namespace door {
namespace {

// Another node may hold the file for its own load or save; it never holds it for long.
constexpr double kShareWaitSeconds = 5;
constexpr std::size_t kConfigPositions = 10;
constexpr char kEndOfFile = 26;

// One item of a line as read: the text between the quotes, or the trimmed unquoted text.
struct Item {
  std::string_view text;
  bool quoted = false;
};

// Items of one line, read the way BASIC's INPUT# reads them: blanks before an item are skipped,
// a quoted item runs to its closing quote (commas inside it kept), any other up to the comma.
class LineItems {
 public:
  static constexpr std::size_t kMost = 4;

  LineItems(std::string_view line, std::size_t lineNumber) : lineNumber_(lineNumber) {
    std::size_t at = 0;
    for (;;) {
      while (at < line.size() && IsBlank(line[at])) ++at;
      if (count_ == kMost) Bad("more items than a record holds");
      Item& item = items_[count_++];
      if (at < line.size() && line[at] == '"') {
        const std::size_t close = line.find('"', at + 1);
        if (close == std::string_view::npos) Bad("a quoted text has no closing quote");
        item = {line.substr(at + 1, close - at - 1), true};
        at = close + 1;
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at < line.size() && line[at] != ',') Bad("text after a closing quote");
      } else {
        const std::size_t comma = std::min(line.find(',', at), line.size());
        std::string_view text = line.substr(at, comma - at);
        while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
        item = {text, false};
        at = comma;
      }
      if (at >= line.size()) return;
      ++at;  // the comma
    }
  }

  void Expect(std::size_t count) const {
    if (count_ != count) Bad("expected " + std::to_string(count) + " items, found " + std::to_string(count_));
  }

  std::string Text(std::size_t index) const { return std::string(items_[index].text); }

  double Number(std::size_t index) const {
    const Item& item = items_[index];
    std::string_view text = item.text;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const bool startsLikeNumber =
        !text.empty() && ((text.front() >= '0' && text.front() <= '9') || text.front() == '-' || text.front() == '.');
    double value = 0;
    if (item.quoted || !startsLikeNumber) Bad("item " + std::to_string(index + 1) + " is not a number");
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
      Bad("item " + std::to_string(index + 1) + " is not a number");
    }
    return value;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

  [[noreturn]] void Bad(const std::string& what) const {
    Fail(failure::kBadRecord, std::string(kScoreFileName) + " line " + std::to_string(lineNumber_) + ": " + what);
  }

  std::size_t lineNumber_;
  std::array<Item, kMost> items_{};
  std::size_t count_ = 0;
};

char StoredCharacter(char c) {
  if (c == '"') return '\'';
  if (c == '\r' || c == '\n') return ' ';  // a line end would split the record
  return c;
}

bool IsTrailingFiller(char c) { return c == kEndOfFile || c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

// The next line of `text` from `at`, without its LF or CR LF; `at` moves past the line end.
std::string_view NextLine(std::string_view text, std::size_t& at) {
  const std::size_t end = std::min(text.find('\n', at), text.size());
  std::string_view line = text.substr(at, end - at);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  at = end + 1;
  return line;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  const std::size_t start = out.size();
  out += text;
  for (std::size_t i = start; i < out.size(); ++i) out[i] = StoredCharacter(out[i]);
  out += '"';
}

// NumberText's digits, without its formatted print for the whole numbers that fill the file.
void AppendNumber(std::string& out, double value) {
  constexpr double kExactBelow = 1e15;
  if (value == std::trunc(value) && std::fabs(value) < kExactBelow) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value)).ptr;
    out.append(digits, end);
  } else {
    out += common::NumberText(value);
  }
}

// The caller's entry: the last one with the name, as the load finds it.
std::size_t FindPlayer(const ScoreTable& table, const std::string& name) {
  for (std::size_t i = table.Entries.size(); i > 0; --i) {
    if (table.Entries[i - 1].PlayerName == name) return i;
  }
  return 0;
}

// Where a stable sort by score, highest first, puts the entry now at `position`.
std::size_t SortedPosition(const ScoreTable& table, std::size_t position) {
  const double score = table.Entries[position - 1].Score;
  std::size_t before = 0;
  for (std::size_t i = 0; i < table.Entries.size(); ++i) {
    const double other = table.Entries[i].Score;
    if (other > score || (other == score && i < position - 1)) ++before;
  }
  return before + 1;
}

std::vector<std::string> ReadConfigLines(const Door& door) {
  std::vector<std::string> lines;
  if (door.info.CommandLine != "LOCAL") lines = ReadDoorFile(door.info.CommandLine);
  // The bulletin paths are looked up by position; a short file leaves them empty.
  if (lines.size() < kConfigPositions) lines.resize(kConfigPositions);
  return lines;
}

}  // namespace

std::string StoredName(std::string_view name) {
  std::string stored(name);
  for (char& c : stored) c = StoredCharacter(c);
  return stored;
}

std::string ScoreFileText(const ScoreTable& table) {
  std::string out;
  out.reserve(32 + table.Entries.size() * 48);
  AppendQuoted(out, table.LastMonthName);
  out += ',';
  AppendNumber(out, table.LastMonthScore);
  out += "\r\n";
  for (const PlayerEntry& entry : table.Entries) {
    AppendQuoted(out, entry.PlayerName);
    out += ',';
    AppendNumber(out, entry.Score);
    out += ',';
    AppendNumber(out, entry.PerfectCount);
    out += ',';
    AppendQuoted(out, entry.LastPlayed);
    out += "\r\n";
  }
  return out;
}

ScoreTable ParseScoreFile(std::string_view text) {
  // Blank lines and a DOS end-of-file mark after the last record are not part of the table.
  while (!text.empty() && IsTrailingFiller(text.back())) text.remove_suffix(1);
  if (text.empty()) Fail(failure::kInputPastEnd, std::string(kScoreFileName) + " has no first line");

  ScoreTable table;
  table.Entries.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  std::size_t at = 0;
  std::size_t lineNumber = 1;
  {
    const LineItems first(NextLine(text, at), lineNumber);
    first.Expect(2);
    table.LastMonthName = first.Text(0);
    table.LastMonthScore = first.Number(1);
  }
  while (at <= text.size()) {
    const LineItems items(NextLine(text, at), ++lineNumber);
    items.Expect(4);
    table.Entries.push_back({items.Text(0), items.Number(1), items.Number(2), items.Text(3)});
  }
  return table;
}

void SortByScore(ScoreTable& table) {
  // Sorting small keys and moving each entry once is far cheaper than merging whole entries.
  struct Key {
    double score;
    std::size_t position;
  };
  std::vector<Key> keys;
  keys.reserve(table.Entries.size());
  for (std::size_t i = 0; i < table.Entries.size(); ++i) keys.push_back({table.Entries[i].Score, i});
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.score > b.score; });
  std::vector<PlayerEntry> sorted;
  sorted.reserve(keys.size());
  for (const Key& key : keys) sorted.push_back(std::move(table.Entries[key.position]));
  table.Entries = std::move(sorted);
}

void LoadScores(Door& door) {
  std::string text;
  try {
    text = platform::ReadWholeFile(platform::ResolveDosName(kScoreFileName), platform::Share::DenyWrite,
                                   kShareWaitSeconds);
  } catch (const platform::FileError& error) {
    Fail(FailureNumberForFileError(error.error), error.what());
  }
  ScoreTable table = ParseScoreFile(text);
  if (!table.Entries.empty() && MonthTest(table, door.clock.Date())) {
    table.LastMonthName = table.Entries.front().PlayerName;
    table.LastMonthScore = table.Entries.front().Score;
  } else {
    table.PlayerIndex = FindPlayer(table, StoredName(door.info.CallerName));
    table.PlayerFound = table.PlayerIndex != 0;
  }
  door.scores = std::move(table);
  door.ConfigLines = ReadConfigLines(door);
}

void SaveScores(Door& door) {
  ClearScreen(door);
  const std::string today = door.clock.Date();
  const std::string name = StoredName(door.info.CallerName);
  const double gameScore = door.game.GameScore;
  const double perfectRounds = door.game.PerfectRounds;

  ScoreTable merged;
  auto addGame = [&](const std::string& current) {
    merged = ParseScoreFile(current);
    if (MonthTest(merged, today)) CloseMonth(merged);
    std::size_t position = FindPlayer(merged, name);
    if (position == 0) {
      merged.Entries.push_back({name, 0, 0, today});
      position = merged.Entries.size();
    }
    PlayerEntry& entry = merged.Entries[position - 1];
    entry.Score += gameScore;
    entry.PerfectCount += perfectRounds;
    entry.LastPlayed = today;
    merged.PlayerIndex = SortedPosition(merged, position);
    SortByScore(merged);
    return ScoreFileText(merged);
  };
  try {
    platform::UpdateFile(platform::ResolveDosName(kScoreFileName), addGame, kShareWaitSeconds);
  } catch (const platform::FileError& error) {
    Fail(FailureNumberForFileError(error.error), error.what());
  }
  merged.PlayerFound = true;
  merged.AccountBalance = merged.Entries[merged.PlayerIndex - 1].Score;
  door.scores = std::move(merged);
}

}  // namespace door
