// PIPTUM.SCO of any bytes: the load, a save of what was loaded, and a game saved into the file.
//
// A table that loads must come back from its own save as the same table, except for what the
// save rewrites on purpose, which is normalised before comparing:
//   - names and dates: a double quote is stored as an apostrophe (the format cannot escape it)
//     and a CR or LF as a blank (it would split the record); compared through StoredName.
//   - numbers: a whole number below 1e15 in size is written digit for digit and must come back
//     equal. Any other number is written in the file's number form, 7 significant digits
//     ("%.7G"), so it may move by up to half a unit of its 7th digit: at most 5e-7 of its size.
// Past that one rewrite the table is at rest: the reloaded table saves and loads back exactly.
// Not the bytes, though: a number that 7 digits round to a whole one, such as 12345678.9, is
// first written "1.234568E+07" and from then on "12345680", the same value.
#include <cmath>
#include <string>

#include "door/framework/failure.hpp"
#include "door/scores/month_reset.hpp"
#include "door/scores/score_file.hpp"
#include "fuzz_check.hpp"
#include "platform/dos_files.hpp"
#include "support/door_harness.hpp"
#include "support/temp_dir.hpp"

namespace {

using fuzzcheck::Require;

constexpr double kExactBelow = 1e15;
constexpr double kSevenDigits = 5e-7 * (1 + 1e-9);  // half a unit in the 7th digit, and the double's own rounding

bool SameNumber(double before, double after) {
  if (std::fabs(before) < kExactBelow && before == std::trunc(before)) return after == before;
  return std::fabs(after - before) <= kSevenDigits * std::fabs(before);
}

bool SameText(const std::string& before, const std::string& after) { return door::StoredName(before) == after; }

bool SameTable(const door::ScoreTable& before, const door::ScoreTable& after) {
  if (!SameText(before.LastMonthName, after.LastMonthName)) return false;
  if (!SameNumber(before.LastMonthScore, after.LastMonthScore)) return false;
  if (before.Entries.size() != after.Entries.size()) return false;
  for (std::size_t i = 0; i < before.Entries.size(); ++i) {
    const door::PlayerEntry& b = before.Entries[i];
    const door::PlayerEntry& a = after.Entries[i];
    if (!SameText(b.PlayerName, a.PlayerName) || !SameNumber(b.Score, a.Score) ||
        !SameNumber(b.PerfectCount, a.PerfectCount) || !SameText(b.LastPlayed, a.LastPlayed)) {
      return false;
    }
  }
  return true;
}

void RequireLoadFailure(const door::RuntimeFailure& failure) {
  Require(failure.number == door::failure::kBadRecord || failure.number == door::failure::kInputPastEnd,
          "a score file that does not load is a bad record or a missing first line");
}

// The table as it leaves the file, reloaded: every text and number as the door stores it.
void RequireRoundTrip(const door::ScoreTable& loaded) {
  const std::string saved = door::ScoreFileText(loaded);
  door::ScoreTable reloaded;
  try {
    reloaded = door::ParseScoreFile(saved);
  } catch (const door::RuntimeFailure&) {
    Require(false, "the door cannot read back a score file it wrote");
  }
  Require(SameTable(loaded, reloaded), "a saved table loads back as the same table");
  const door::ScoreTable again = door::ParseScoreFile(door::ScoreFileText(reloaded));
  Require(again.LastMonthName == reloaded.LastMonthName && again.LastMonthScore == reloaded.LastMonthScore &&
              again.Entries == reloaded.Entries,
          "the reloaded table saves and loads back exactly");
}

const testsupport::TempDir& Directory() {
  static const testsupport::TempDir dir;
  return dir;
}

// The whole load and save of a call in a door directory holding this PIPTUM.SCO.
void PlayAGameInto(const std::string& file, const door::ScoreTable& parsed) {
  const testsupport::TempDir& dir = Directory();
  dir.Write(door::kScoreFileName, file);
  testsupport::ChangeDirectory inDoorDirectory(dir.Path());
  fakes::DoorHarness h;
  h.Local();
  // A caller already in the table when there is one, so that the save finds and adds to an entry.
  if (!parsed.Entries.empty()) h.door.info.CallerName = parsed.Entries.back().PlayerName;
  door::LoadScores(h.door);
  const std::string today = h.clock.Date();
  const std::string name = door::StoredName(h.door.info.CallerName);
  const door::ScoreTable before = h.door.scores;
  const bool newMonth = door::MonthTest(parsed, today);
  if (!newMonth) {
    Require(before.PlayerFound == (before.PlayerIndex != 0), "found means an index");
    if (before.PlayerFound) Require(before.Entries[before.PlayerIndex - 1].PlayerName == name, "the caller's entry");
  }

  constexpr double kGame = 1234;
  h.door.game.GameScore = kGame;
  h.door.game.PerfectRounds = 1;
  const int status = h.Run([&] { door::SaveScores(h.door); });
  Require(status == -1, "saving the scores does not end the call");
  const door::ScoreTable& after = h.door.scores;
  Require(platform::ReadWholeFile(dir / door::kScoreFileName) == door::ScoreFileText(after),
          "the file holds the table the door kept");
  Require(after.PlayerIndex >= 1 && after.PlayerIndex <= after.Entries.size(), "the caller has a position");
  const door::PlayerEntry& entry = after.Entries[after.PlayerIndex - 1];
  Require(entry.PlayerName == name && entry.LastPlayed == today, "the caller's entry is dated today");
  Require(after.AccountBalance == entry.Score, "the balance is the entry's score");
  for (std::size_t i = 1; i < after.Entries.size(); ++i) {
    Require(after.Entries[i - 1].Score >= after.Entries[i].Score, "highest score first");
  }
  if (newMonth) {
    Require(after.Entries.size() == 1 && entry.Score == kGame, "a new month starts with this game alone");
  } else {
    std::size_t found = 0;
    for (std::size_t i = parsed.Entries.size(); i > 0 && found == 0; --i) {
      if (parsed.Entries[i - 1].PlayerName == name) found = i;
    }
    const double earlier = found == 0 ? 0 : parsed.Entries[found - 1].Score;
    Require(after.Entries.size() == parsed.Entries.size() + (found == 0 ? 1 : 0), "one entry per new caller");
    Require(entry.Score == earlier + kGame, "the game is added to the caller's own entry");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzzcheck::Bytes(data, size);
  door::ScoreTable loaded;
  try {
    loaded = door::ParseScoreFile(file);
  } catch (const door::RuntimeFailure& failure) {
    RequireLoadFailure(failure);
    return 0;
  }
  RequireRoundTrip(loaded);
  PlayAGameInto(file, loaded);
  return 0;
}
