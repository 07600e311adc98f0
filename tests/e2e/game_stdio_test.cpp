// piptum --stdio under a pseudo-terminal, played by a caller who reads the dice off the screen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/door_directory.hpp"
#include "support/pty_process.hpp"
#include "support/vterm_screen.hpp"

namespace {

using testsupport::Today;

namespace fs = std::filesystem;
using testsupport::PtyProcess;
using testsupport::VtermScreen;

// Seconds to wait for each prompt and for the door's exit; passed to ReadUntil and WaitExit.
constexpr double kPatience = 15;
// The caller's name written into the drop file; the test later expects it in the score file and in
// both bulletin files.
const std::string kCaller = "Jane Caller";

// Reads the whole file; a file that cannot be opened gives an empty string.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Puts CR LF after every line, the last included, so {"a", "b"} becomes "a\r\nb\r\n".
std::string DosLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The end of a transcript with control bytes made visible, for failure messages.
std::string Tail(const std::string& transcript) {
  std::string text;
  // Keeps only the last 3000 bytes; a shorter transcript is taken whole.
  for (unsigned char c : transcript.substr(transcript.size() > 3000 ? transcript.size() - 3000 : 0)) {
    if (c == '\n' || (c >= 32 && c < 127)) {
      text.push_back(static_cast<char>(c));
    } else {
      // Any other byte is shown as \x and two uppercase hex digits, so byte 27 becomes \x1B.
      text += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
    }
  }
  return text;
}

// Formats the whole part of an amount with thousands separators; any fraction is dropped, so
// 1450.7 becomes "1,450".
std::string WithCommas(double amount) {
  const std::string digits = std::to_string(static_cast<long long>(amount));
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits after it: in "1450",
    // before index 1, which has three digits after it.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// The pips of the die whose face starts at `column` (rows 11 to 13, five columns).
int DieOnScreen(const VtermScreen& screen, int column) {
  // Counts the pip bytes in the three five-column rows of the face; the count is the die's value.
  int pips = 0;
  for (int row = 11; row <= 13; ++row) {
    for (char c : screen.TextAt(row, column, 5)) pips += static_cast<unsigned char>(c) == 0xFE;
  }
  return pips;
}

// Tiles whose digit still stands on row 6.
std::array<bool, 10> StandingTiles(const VtermScreen& screen) {
  std::array<bool, 10> standing{};
  // Tile n is drawn at column 30 + 2n, so tile 1 at 32 and tile 9 at 48; a tile stands while its
  // digit is still there. Index 0 stays false.
  for (int n = 1; n <= 9; ++n) standing[n] = screen.TextAt(6, 30 + 2 * n, 1) == std::string(1, '0' + n);
  return standing;
}

// One to four standing tiles in increasing order adding up to the total, or nothing.
std::optional<std::string> TakeAwayFor(int total, const std::array<bool, 10>& standing) {
  // Tries the 511 non-empty subsets of tiles 1 to 9 in mask order and returns the first that fits:
  // for a total of 3 with all tiles standing, mask 3 ({1,2}) comes before mask 4 ({3}), so the
  // answer is "12".
  for (int mask = 1; mask < (1 << 9); ++mask) {
    std::string answer;
    int sum = 0;
    for (int n = 1; n <= 9; ++n) {
      if (mask & (1 << (n - 1))) {
        // Digits are appended from 1 upward, so the answer is already in the increasing order the
        // door asks for.
        answer.push_back(static_cast<char>('0' + n));
        sum += n;
      }
    }
    // Subsets of five or more tiles are skipped even when they add up to the total.
    if (sum != total || answer.size() > 4) continue;
    bool allStanding = true;
    for (char digit : answer) allStanding = allStanding && standing[digit - '0'];
    if (allStanding) return answer;
  }
  // No standing combination fits; the caller then answers E.
  return std::nullopt;
}

// Each test gets a fresh temporary door directory holding a configuration, a drop file, a score
// table and the instructions file.
class GameStdio : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the buffer must be writable and the new
    // path is read back from it.
    std::string pattern = (fs::temp_directory_path() / "piptum-game-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The configuration names the drop file and both bulletin files inside the same directory, all
    // with CR LF line ends.
    WriteFile(dir_ / "PIPTUM.CFG", DosLines({"2", "Test BBS", "Sam", "Sysop", (dir_ / "DOOR.SYS").string(), "NO",
                                              (dir_ / "BULL.SCR").string(), (dir_ / "BULL.BBS").string(), ""}));
    // Twenty-one drop-file lines, blank except the fields set below; the caller's name goes on the
    // tenth line.
    std::vector<std::string> drop(21, "");
    drop[0] = "COM1:";
    drop[1] = "2400";
    drop[2] = "8";
    drop[9] = kCaller;
    drop[18] = "60";
    drop[19] = "GR";
    WriteFile(dir_ / "DOOR.SYS", DosLines(drop));
    // A score table with one entry, an empty name and zero; the caller's entry is expected right
    // after it.
    WriteFile(dir_ / "PIPTUM.SCO", DosLines({"\"\",0"}));
    WriteFile(dir_ / "PIPTUM.TXT", DosLines({"Take away tiles that add up to the dice."}));
  }

  void TearDown() override {
    std::error_code ignored;
    // The check keeps a failed mkdtemp in SetUp from leaving a path to remove; removal errors are
    // ignored.
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  fs::path dir_;
};

// What the caller is being asked, by the text that ends each question.
enum class Question { PressEnter, More, Menu, TakeAway, SeeScores };

// Pairs the end of a prompt with the question it asks.
struct Marker {
  std::string_view text;
  Question question;
};

// Each text ends its prompt, so finding it means the door is waiting for input.
constexpr Marker kMarkers[] = {
    {"] to continue...", Question::PressEnter},
    {")onstop? ", Question::More},
    {"Enter your selection ==> ", Question::Menu},
    {" in numeric order). ", Question::TakeAway},
    {"scores (Y/N)? ", Question::SeeScores},
};

TEST_F(GameStdio, CallerPlaysFiveRoundsAndTheTotalIsSaved) {
  // Taken before the game, so a save that crosses midnight still matches one of the two dates.
  const std::string dateBefore = Today();
  PtyProcess door({PIPTUM_BINARY, "--stdio", (dir_ / "PIPTUM.CFG").string()}, dir_.string());
  VtermScreen screen;
  // fed is how much of the transcript the screen has taken in; from is where the search for the
  // next prompt begins.
  std::size_t fed = 0;
  std::size_t from = 0;

  double gameTotal = 0;
  int perfectRounds = 0;
  int roundsSeen = 0;
  bool roundOpen = false;
  int tilesTaken = 0;  // the sum of the tiles taken in the open round
  bool rejectedOnce = false;
  // The dice shown when the invalid "0" was sent, to compare with the prompt that follows.
  std::optional<std::pair<int, int>> diceAtRejection;
  bool sawGameTotal = false;

  // The cap stops a door that keeps asking; normally the loop ends when no prompt comes within
  // kPatience.
  for (int answers = 0; answers < 500; ++answers) {
    std::optional<Question> question;
    std::size_t end = 0;
    const bool asked = door.ReadUntil(
        [&](std::string_view transcript) {
          // The earliest marker after from wins, so when several prompts have arrived they are
          // answered in order.
          std::size_t best = std::string_view::npos;
          for (const Marker& marker : kMarkers) {
            const std::size_t at = transcript.find(marker.text, from);
            if (at < best) {
              best = at;
              question = marker.question;
              end = at + marker.text.size();
            }
          }
          return best != std::string_view::npos;
        },
        kPatience);
    if (!asked) break;
    // Later searches start past this prompt, so it is not answered twice.
    from = end;
    // Only the new part of the transcript goes to the terminal emulator.
    screen.Feed(std::string_view(door.Transcript()).substr(fed));
    fed = door.Transcript().size();

    switch (*question) {
      case Question::PressEnter:
        // The round's end screen: the score is checked only here, and only for a round opened by a
        // take-away prompt.
        if (roundOpen && screen.TextAt(12, 25, 10) == "You got a ") {
          // The door's round score and game total agree with the caller's own count.
          const double score = 10.0 * tilesTaken + (tilesTaken == 45 ? 1000 : 0);
          perfectRounds += tilesTaken == 45;
          gameTotal += score;
          roundOpen = false;
          EXPECT_NE(screen.RowText(12).find("You got a " + WithCommas(score) + " score for that round."),
                    std::string::npos)
              << screen.Text();
          // After the fifth round the same screen also shows the game total on the next row.
          if (roundsSeen == 5) {
            sawGameTotal = true;
            EXPECT_NE(screen.RowText(13).find("You got a " + WithCommas(gameTotal) + " total score for this game."),
                      std::string::npos)
                << screen.Text();
          }
        }
        door.Write("\r");
        break;
      case Question::More:
        door.Write("N\r");
        break;
      case Question::Menu:
        door.Write("1\r");
        break;
      case Question::SeeScores:
        door.Write("Y\r");
        break;
      case Question::TakeAway: {
        // The first take-away prompt of a round starts the caller's own count.
        if (!roundOpen) {
          roundOpen = true;
          tilesTaken = 0;
          ++roundsSeen;
          EXPECT_EQ(screen.TextAt(3, 5, 8), "Round: " + std::to_string(roundsSeen)) << screen.Text();
          EXPECT_EQ(screen.TextAt(6, 30, 21), "\xB3 1 2 3 4 5 6 7 8 9 \xB3") << screen.Text();
        }
        const int die1 = DieOnScreen(screen, 33);
        const int die2 = DieOnScreen(screen, 42);
        // The test stops here if the dice cannot be read off the screen.
        ASSERT_TRUE(die1 >= 1 && die1 <= 6 && die2 >= 1 && die2 <= 6) << screen.Text();
        // Once per game the caller answers 0, which the test expects to be rejected with a bell
        // and the same prompt again.
        if (!rejectedOnce) {
          rejectedOnce = true;
          diceAtRejection = {die1, die2};
          door.Write("0\r");
          break;
        }
        if (diceAtRejection) {
          // Asked again after the bell, with the same dice.
          EXPECT_EQ(*diceAtRejection, std::make_pair(die1, die2));
          EXPECT_NE(door.Transcript().find('\a'), std::string::npos);
          diceAtRejection.reset();
        }
        const std::optional<std::string> answer = TakeAwayFor(die1 + die2, StandingTiles(screen));
        // With no fitting tiles the caller answers E instead of tiles.
        if (!answer) {
          door.Write("E\r");
          break;
        }
        // The count grows before the answer is sent, so the door is expected to accept it.
        for (char digit : *answer) tilesTaken += digit - '0';
        door.Write(*answer + "\r");
        break;
      }
    }
  }

  // After the loop the door should exit on its own; its error log and the transcript tail explain
  // a non-zero status.
  const std::optional<testsupport::ExitStatus> status = door.WaitExit(kPatience);
  ASSERT_TRUE(status.has_value()) << screen.Text();
  EXPECT_FALSE(status->signalled);
  EXPECT_EQ(status->code, 0) << FileBytes(dir_ / "DPERR.LOG") << Tail(door.Transcript());
  EXPECT_EQ(roundsSeen, 5);
  EXPECT_TRUE(sawGameTotal);
  screen.Feed(std::string_view(door.Transcript()).substr(fed));
  EXPECT_NE(door.Transcript().find("Returning to "), std::string::npos);

  const std::string scores = FileBytes(dir_ / "PIPTUM.SCO");
  // The expected score file: the first entry, then the caller's quoted name, the total, the
  // perfect rounds and a quoted date, each line ending in CR LF.
  const std::string entryStart = "\"\",0\r\n\"" + kCaller + "\"," + std::to_string(static_cast<long>(gameTotal)) + "," +
                                 std::to_string(perfectRounds) + ",\"";
  ASSERT_EQ(scores.substr(0, entryStart.size()), entryStart) << scores;
  // The date is the ten characters inside the quotes.
  const std::string date = scores.substr(entryStart.size(), 10);
  EXPECT_TRUE(date == dateBefore || date == Today()) << scores;
  EXPECT_EQ(scores.substr(entryStart.size() + 10), "\"\r\n");
  // Both bulletin files named in the configuration must mention the caller.
  EXPECT_NE(FileBytes(dir_ / "BULL.BBS").find(kCaller), std::string::npos);
  EXPECT_NE(FileBytes(dir_ / "BULL.SCR").find(kCaller), std::string::npos);
}

}  // namespace
