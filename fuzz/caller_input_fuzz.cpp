// The caller's bytes of any kind through line input and the take-away answers of a round.
//
// Input: 10 bytes of dice (one roll per byte), one byte of options (bit 0: ANSI caller, bit 1: a
// telnet line, bit 2: a UTF-8 terminal), then what the caller types, all of it waiting on the line
// from the start. The bytes reach the door through the same line filters as on a real line.
#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "common/text_format.hpp"
#include "door/framework/input.hpp"
#include "door/game/round_play.hpp"
#include "door/game/take_away.hpp"
#include "fuzz_check.hpp"
#include "platform/filtered_line.hpp"
#include "support/door_harness.hpp"

namespace {

using fuzzcheck::Require;
using Roll = std::pair<int, int>;
using Tiles = std::array<int, 9>;

constexpr std::size_t kRolls = 10;  // a round takes at most 9 answers, and rolls once more before the last

// The rule as the instructions give it: one to four different standing tiles, named in increasing
// order, adding up to the dice.
struct Caller {
  bool ansi = false;
  platform::LineTranslation translation;
};

// A remote caller whose line speaks as chosen, with these bytes already typed.
void Connect(fakes::DoorHarness& h, const Caller& caller, const std::string& typed) {
  h.Remote(caller.ansi);
  auto fake = std::make_unique<fakes::FakeLine>(h.clock);
  h.line = fake.get();
  h.waiter.line = h.line;
  h.door.line = std::make_unique<platform::FilteredLine>(std::move(fake), caller.translation);
  h.line->Type(typed);
}

bool Acceptable(const std::string& answer, int total, const Tiles& tiles) {
  if (answer.empty() || answer.size() > 4) return false;
  int sum = 0;
  char previous = '0';
  for (char digit : answer) {
    if (digit <= previous || digit > '9') return false;
    if (tiles[static_cast<std::size_t>(digit - '1')] != 0) return false;
    sum += digit - '0';
    previous = digit;
  }
  return sum == total;
}

bool SameScreen(const platform::ScreenModel& a, const platform::ScreenModel& b) {
  for (int row = 1; row <= platform::ScreenModel::kRows; ++row) {
    for (int column = 1; column <= platform::ScreenModel::kColumns; ++column) {
      if (!(a.At(row, column) == b.At(row, column))) return false;
    }
  }
  return a.Row() == b.Row() && a.NextColumn() == b.NextColumn();
}

void RequireTilesValid(const Tiles& tiles) {
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    Require(tiles[i] == 0 || tiles[i] == static_cast<int>(i) + 1, "a tile entry is 0 or its own number");
  }
}

// Line by line: what ReadInput hands on, and TakeAway against the rule for every line.
void ReadLinesAndTakeAway(const std::vector<Roll>& rolls, const Caller& caller, const std::string& typed) {
  fakes::DoorHarness h;
  Connect(h, caller, typed);
  Tiles tiles{};
  std::size_t next = 0;
  for (std::size_t lines = 0; lines <= typed.size(); ++lines) {
    if (h.Run([&] { door::ReadInput(h.door); }) != -1) return;  // input ran out: the inactivity time-out
    const std::string& line = h.door.term.InputLine;
    Require(line.size() <= 255, "an input line holds at most 255 characters");
    Require(std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }),
            "no control character reaches an input line");
    Require(line.find(';') == std::string::npos, "a semicolon splits the line into type-ahead");

    const auto [die1, die2] = rolls[next % rolls.size()];
    const std::string answer = common::UpperCase(line);
    const bool expected = Acceptable(answer, die1 + die2, tiles);
    const Tiles before = tiles;
    const platform::ScreenModel screenBefore = h.screen;
    const std::string sentBefore = h.Sent();
    bool accepted = false;
    if (h.Run([&] { accepted = door::TakeAway(h.door, answer, die1, die2, tiles); }) != -1) return;
    Require(accepted == expected, "TakeAway accepts exactly the answers the rule allows");
    RequireTilesValid(tiles);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      const bool named = accepted && answer.find(static_cast<char>('1' + i)) != std::string::npos;
      Require(tiles[i] == (named ? static_cast<int>(i) + 1 : before[i]), "only the named tiles are taken");
    }
    if (!accepted) {
      Require(SameScreen(screenBefore, h.screen) && sentBefore == h.Sent(), "a refused answer draws nothing");
      continue;
    }
    ++next;
    if (std::all_of(tiles.begin() + 1, tiles.end(), [](int t) { return t != 0; })) tiles.fill(0);
  }
}

// A whole round through PlayRound: what is taken always adds up to the dice of the answers taken.
void PlayOneRound(const std::vector<Roll>& rolls, const Caller& caller, const std::string& typed) {
  fakes::DoorHarness h;
  Connect(h, caller, typed);
  for (const auto& [die1, die2] : rolls) h.random.Dice(die1, die2);
  h.door.game.RoundNumber = 1;
  door::RoundEnd end = door::RoundEnd::Over;
  const int status = h.Run([&] { end = door::PlayRound(h.door); });
  Require(status == -1 || status == 0, "the round returns or the caller's time-out ends the call");
  (void)end;
  const Tiles& tiles = h.door.game.Tiles;
  RequireTilesValid(tiles);
  const std::size_t rolled = rolls.size() - h.random.values.size() / 2;
  Require(rolled >= 1 && rolled <= rolls.size(), "a round rolls at least once, and never past its answers");
  const bool cleared = std::all_of(tiles.begin() + 1, tiles.end(), [](int t) { return t != 0; });
  // The round rolls again after every answer taken, unless that answer cleared the board.
  const std::size_t answered = cleared ? rolled : rolled - 1;
  int dice = 0;
  for (std::size_t i = 0; i < answered; ++i) dice += rolls[i].first + rolls[i].second;
  Require(std::accumulate(tiles.begin(), tiles.end(), 0) == dice, "the tiles taken add up to the dice");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kRolls + 1) return 0;
  std::vector<Roll> rolls;
  for (std::size_t i = 0; i < kRolls; ++i) rolls.emplace_back(data[i] % 6 + 1, data[i] / 6 % 6 + 1);
  const Caller caller{(data[kRolls] & 1) != 0, {(data[kRolls] & 2) != 0, (data[kRolls] & 4) != 0}};
  const std::string typed = fuzzcheck::Bytes(data + kRolls + 1, size - kRolls - 1);
  ReadLinesAndTakeAway(rolls, caller, typed);
  PlayOneRound(rolls, caller, typed);
  return 0;
}
