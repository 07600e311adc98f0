// Load and save of PIPTUM.SCO at growing table sizes: milliseconds per call and their growth
// against n log n.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "door/framework/output.hpp"
#include "door/scores/month_reset.hpp"
#include "door/scores/score_file.hpp"
#include "support/door_harness.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A month's table as the door leaves it: sorted, the caller somewhere in the middle.
std::string TableText(std::size_t entries) {
  // Seeding with the entry count gives each size the same table on every run, so results compare
  // from run to run. Scores are 10 times a whole number from 0 to 200000.
  std::mt19937 random(static_cast<unsigned>(entries));
  std::uniform_int_distribution<int> score(0, 200000);
  door::ScoreTable table{"Last Month's Leader", 987650, {}};
  for (std::size_t i = 0; i < entries; ++i) {
    table.Entries.push_back({"Player Number " + std::to_string(i), 10.0 * score(random), 1.0 * (i % 7), "12-05-1993"});
  }
  // The renaming happens before the sort, so where "SysOp" ends up depends on its random score,
  // not on entries / 2.
  table.Entries[entries / 2].PlayerName = "SysOp";
  door::SortByScore(table);
  return door::ScoreFileText(table);
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
  double load;
  double save;
};

// The best of several runs: the figure least disturbed by the rest of the machine.
Figures Measure(const std::string& text, int runs) {
  // Starting at 1e300 makes the first run's figures always replace these.
  Figures best{1e300, 1e300};
  for (int run = 0; run < runs; ++run) {
    // The file is rewritten before every run, so each load reads the same text whatever the
    // previous run's save left behind.
    std::ofstream("PIPTUM.SCO", std::ios::binary) << text;
    // A fresh harness each run, set to local play, so no door state passes from one run to the
    // next.
    fakes::DoorHarness h;
    h.Local();
    const auto start = Clock::now();
    door::LoadScores(h.door);
    const auto loaded = Clock::now();
    // Only LoadScores and SaveScores are timed. The account check and the game figures set here
    // fall between the two timed intervals.
    door::CheckAccount(h.door);
    h.door.game.GameScore = 1230;
    h.door.game.PerfectRounds = 1;
    h.door.scores.AccountBalance += h.door.game.GameScore;
    const auto saving = Clock::now();
    door::SaveScores(h.door);
    const auto saved = Clock::now();
    // Each figure keeps its own minimum, so the best load and the best save may come from
    // different runs.
    best.load = std::min(best.load, Milliseconds(loaded - start));
    best.save = std::min(best.save, Milliseconds(saved - saving));
  }
  return best;
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "piptum-bench-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, which is why it gets the string's writable
  // data().
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path dir = pattern;
  const fs::path previous = fs::current_path();
  // Working inside the temporary directory puts the relative name PIPTUM.SCO there. The previous
  // directory is restored before the removal.
  fs::current_path(dir);

  std::printf("PIPTUM.SCO load + save (best of 5), directory %s\n", dir.c_str());
  std::printf("%10s %10s %10s %10s %10s %14s %12s %12s\n", "entries", "bytes", "load ms", "save ms", "total ms",
              "ns/(n log2 n)", "time growth", "nlogn growth");
  double previousTotal = 0;
  double previousNlogn = 0;
  int status = 0;
  for (std::size_t entries : {1000u, 10000u, 100000u}) {
    const std::string text = TableText(entries);
    Figures figures{};
    try {
      // An exception at any size prints it, sets exit status 1 and stops the loop, with no row for
      // that size.
      figures = Measure(text, 5);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%zu entries: %s\n", entries, error.what());
      status = 1;
      break;
    }
    const double total = figures.load + figures.save;
    // Example: 1000 entries give about 9966 and 10000 give about 132877, a growth of about 13.3x
    // against 10x in n alone.
    const double nlogn = static_cast<double>(entries) * std::log2(static_cast<double>(entries));
    std::printf("%10zu %10zu %10.2f %10.2f %10.2f %14.2f", entries, text.size(), figures.load, figures.save, total,
                total * 1e6 / nlogn);
    // The first size has no earlier row, so its growth columns stay blank.
    if (previousTotal > 0) {
      std::printf(" %11.1fx %11.1fx", total / previousTotal, nlogn / previousNlogn);
    }
    std::printf("\n");
    previousTotal = total;
    previousNlogn = nlogn;
  }
  std::printf("target: 100,000 entries under 250 ms; time growth no more than n log n growth\n");
  std::printf("(the save's fsync of file and directory is a fixed cost that dominates the small sizes)\n");

  fs::current_path(previous);
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing as the program ends.
  fs::remove_all(dir, ignored);
  return status;
}
