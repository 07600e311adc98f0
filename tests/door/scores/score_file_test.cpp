/*
 * Tests of the score file: its text form (ScoreFileText and ParseScoreFile), the sort by score,
 * LoadScores and SaveScores. Load and save tests run in a fresh temporary directory made current,
 * because the door and the tests name the file relatively. Save tests follow the door's order of
 * calls: LoadScores, then CheckAccount, then the game adds its total to AccountBalance, then
 * SaveScores. SaveScores is shown to reread the file and merge the caller into what it finds, so
 * other nodes' saves made in between survive. Child processes check two nodes saving at once, and
 * a save cut off partway through writing.
 */
#include "support/child_process.hpp"
#include "door/scores/score_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/text_format.hpp"
#include "door/framework/failure.hpp"
#include "door/scores/month_reset.hpp"
#include "support/door_harness.hpp"

namespace door {
namespace {

using testsupport::StartChild;
using testsupport::WaitChild;

namespace fs = std::filesystem;

// A fresh directory made the current one, as the door runs in its own directory.
class DoorDirectory {
 public:
  // The previous directory is kept so the destructor can return to it before removing the
  // temporary one.
  DoorDirectory() : previous_(fs::current_path()) {
    // mkdtemp overwrites the trailing XXXXXX in place, hence the writable string. Failing to make
    // the directory aborts the whole run.
    std::string pattern = (fs::temp_directory_path() / "piptum-scores-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    fs::current_path(path_);
  }
  ~DoorDirectory() {
    // Errors are collected instead of thrown, so a failed restore or removal cannot throw out of
    // the destructor.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
  }
  // A copy would remove the same directory a second time.
  DoorDirectory(const DoorDirectory&) = delete;
  DoorDirectory& operator=(const DoorDirectory&) = delete;

  // Lists the directory's file names, so tests can show that no extra file is left beside the
  // score file.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.insert(entry.path().filename().string());
    return names;
  }

 private:
  fs::path previous_;
  fs::path path_;
};

void WriteFile(const std::string& name, const std::string& content) {
  std::ofstream(name, std::ios::binary) << content;
}

std::string Contents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds one entry line as the file stores it. For example, ("Bob", "300", "1", "12-01-1993")
// gives "Bob",300,1,"12-01-1993" followed by CR LF. Fields are strings so tests can also write
// damaged ones.
std::string Line(const std::string& name, const std::string& score, const std::string& perfect,
                 const std::string& date) {
  return "\"" + name + "\"," + score + "," + perfect + ",\"" + date + "\"\r\n";
}

// The failure number that `step` ends with; 0 when it ends without one.
int FailureOf(const std::function<void()>& step) {
  // Only RuntimeFailure is caught; any other exception escapes and fails the test.
  try {
    step();
  } catch (const RuntimeFailure& failure) {
    return failure.number;
  }
  return 0;
}


// ---- the text of the file ----

struct TextCase {
  const char* what;
  ScoreTable table;
  std::string text;
};

TEST(ScoreFileText, WritesAndReadsBackEveryLine) {
  // Each case goes both ways: the table writes exactly this text, and the text reads back to the
  // same fields. Commas inside quotes and leading, trailing or doubled blanks survive the round
  // trip. A default table writes only its first line.
  const TextCase cases[] = {
      {"line 1 only, empty name", {}, "\"\",0\r\n"},
      {"one entry",
       {"", 0, {{"SysOp", 1450, 0, "12-10-1993"}}},
       "\"\",0\r\n" + Line("SysOp", "1450", "0", "12-10-1993")},
      {"commas in names",
       {"Doe, Jane", 1200000, {{"Smith, John", 300, 2, "12-01-1993"}, {",", 0, 0, "12-02-1993"}}},
       "\"Doe, Jane\",1200000\r\n" + Line("Smith, John", "300", "2", "12-01-1993") + Line(",", "0", "0", "12-02-1993")},
      {"blanks kept",
       {" Old ", 5, {{"  Two  Blanks ", 10, 1, "11-30-1993"}}},
       "\" Old \",5\r\n" + Line("  Two  Blanks ", "10", "1", "11-30-1993")},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScoreFileText(c.table), c.text);
    const ScoreTable read = ParseScoreFile(c.text);
    EXPECT_EQ(read.LastMonthName, c.table.LastMonthName);
    EXPECT_EQ(read.LastMonthScore, c.table.LastMonthScore);
    EXPECT_EQ(read.Entries, c.table.Entries);
  }
}

TEST(ScoreFileText, DoubleQuoteInANameIsStoredAsApostrophe) {
  const ScoreTable table{"Say \"Hi\"", 10, {{"Jo \"Ace\" Bo", 20, 1, "12-10-1993"}}};
  const std::string text = ScoreFileText(table);
  // Writing turns each double quote into an apostrophe, and the change is one-way: reading gives
  // back the apostrophe. StoredName applies the same mapping alone.
  EXPECT_EQ(text, "\"Say 'Hi'\",10\r\n" + Line("Jo 'Ace' Bo", "20", "1", "12-10-1993"));
  EXPECT_EQ(ParseScoreFile(text).Entries.at(0).PlayerName, "Jo 'Ace' Bo");
  EXPECT_EQ(StoredName("Jo \"Ace\" Bo"), "Jo 'Ace' Bo");
}

TEST(ScoreFileText, NumbersAreWrittenAsTheDoorShowsThem) {
  // Whatever common::NumberText makes of each value is written unchanged into all three numeric
  // fields, for -0.0, fractions, negatives and very large values alike.
  for (double value : {0.0, -0.0, 7.0, 1450.0, 1200000.0, 999999999999999.0, 1e15, 4503599627370497.0, 1e17, 2.5,
                       -3.0}) {
    const ScoreTable table{"", value, {{"A", value, value, "12-10-1993"}}};
    const std::string number = common::NumberText(value);
    EXPECT_EQ(ScoreFileText(table), "\"\"," + number + "\r\n" + Line("A", number, number, "12-10-1993")) << number;
  }
}

struct ReadCase {
  const char* what;
  std::string text;
  ScoreTable expected;
};

TEST(ScoreFileRead, AcceptsWhatOtherEditorsLeave) {
  const ScoreTable one{"Ann", 900, {{"Bob", 300, 1, "12-01-1993"}}};
  // Reading accepts LF line ends and a last line without an end. It also accepts trailing blank
  // lines, a 0x1A end-of-file mark with or without blank lines before it, blanks around fields,
  // unquoted text, a leading plus sign and a decimal point.
  const ReadCase cases[] = {
      {"LF line ends", "\"Ann\",900\n\"Bob\",300,1,\"12-01-1993\"\n", one},
      {"no end on the last line", "\"Ann\",900\r\n\"Bob\",300,1,\"12-01-1993\"", one},
      {"blank lines and an end-of-file mark after the table",
       "\"Ann\",900\r\n\"Bob\",300,1,\"12-01-1993\"\r\n\r\n  \r\n\r\n\x1a", one},
      {"end-of-file mark right after the last item", "\"Ann\",900\r\n\"Bob\",300,1,\"12-01-1993\"\x1a", one},
      {"blanks around items", "  \"Ann\" , 900\r\n \"Bob\",  300 ,1 ,  \"12-01-1993\"  \r\n", one},
      {"unquoted texts", "Ann,900\r\nBob,300,1,12-01-1993\r\n", one},
      {"a plus sign and a point", "\"Ann\",+900\r\n\"Bob\",300.0,1,\"12-01-1993\"\r\n", one},
      {"empty quoted texts", "\"\",0\r\n\"\",0,0,\"\"\r\n", {"", 0, {{"", 0, 0, ""}}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScoreTable read;
    ASSERT_EQ(FailureOf([&] { read = ParseScoreFile(c.text); }), 0);
    EXPECT_EQ(read.LastMonthName, c.expected.LastMonthName);
    EXPECT_EQ(read.LastMonthScore, c.expected.LastMonthScore);
    EXPECT_EQ(read.Entries, c.expected.Entries);
  }
}

struct BadCase {
  const char* what;
  std::string text;
  int failure;
};

TEST(ScoreFileRead, BadInputIsAFailureNumber) {
  const std::string head = "\"Ann\",900\r\n";
  // Empty input is kInputPastEnd, even when it holds blank lines and an end mark. Every damaged
  // record is kBadRecord: a first line without a numeric score, an unclosed quote, a score that is
  // text, quoted, suffixed, empty, NaN or out of range, a wrong field count, text after a closing
  // quote, or a blank line followed by more entries.
  const BadCase cases[] = {
      {"empty", "", failure::kInputPastEnd},
      {"only blank lines and an end-of-file mark", "\r\n\r\n\x1a", failure::kInputPastEnd},
      {"line 1 without a score", "\"Ann\"\r\n", failure::kBadRecord},
      {"line 1 with a text for the score", "\"Ann\",lots\r\n", failure::kBadRecord},
      {"unterminated quote", head + "\"Bob,300,1,\"12-01-1993\r\n", failure::kBadRecord},
      {"unterminated quote on the last line", head + "\"Bob", failure::kBadRecord},
      {"text for a score", head + Line("Bob", "many", "1", "12-01-1993"), failure::kBadRecord},
      {"quoted score", head + Line("Bob", "\"300\"", "1", "12-01-1993"), failure::kBadRecord},
      {"digits then letters", head + Line("Bob", "300x", "1", "12-01-1993"), failure::kBadRecord},
      {"empty score", head + Line("Bob", "", "1", "12-01-1993"), failure::kBadRecord},
      {"not a number", head + Line("Bob", "nan", "1", "12-01-1993"), failure::kBadRecord},
      {"out of range", head + Line("Bob", "1e999", "1", "12-01-1993"), failure::kBadRecord},
      {"missing fields", head + "\"Bob\",300\r\n", failure::kBadRecord},
      {"an extra field", head + "\"Bob\",300,1,\"12-01-1993\",7\r\n", failure::kBadRecord},
      {"text after a closing quote", head + "\"Bob\"x,300,1,\"12-01-1993\"\r\n", failure::kBadRecord},
      {"blank line between entries",
       head + Line("Bob", "300", "1", "12-01-1993") + "\r\n" + Line("Cy", "200", "0", "12-01-1993"),
       failure::kBadRecord},
      {"100,000 characters in an open quote", head + "\"" + std::string(100000, 'x'), failure::kBadRecord},
      {"100,000 characters of no record", head + std::string(100000, '7'), failure::kBadRecord},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FailureOf([&] { ParseScoreFile(c.text); }), c.failure);
  }
}

// ---- sorting ----

TEST(ScoreFileSort, HighestFirstAndEqualScoresKeepTheirOrder) {
  // The sort is stable and highest first: the three 300s keep the order a, c, g and the two 100s
  // keep b, e, which gives dacgbef.
  ScoreTable table{"", 0,
                   {{"a", 300, 0, ""}, {"b", 100, 0, ""}, {"c", 300, 0, ""}, {"d", 400, 0, ""},
                    {"e", 100, 0, ""}, {"f", 0, 0, ""}, {"g", 300, 0, ""}}};
  SortByScore(table);
  std::string order;
  for (const PlayerEntry& entry : table.Entries) order += entry.PlayerName;
  EXPECT_EQ(order, "dacgbef");
}

TEST(ScoreFileSort, SameOrderAsAnExchangeSortOnALargeTable) {
  // A fixed seed gives the same table every run. Its 500 entries have only 10 distinct scores, so
  // ties are frequent.
  std::mt19937 random(1993);
  std::uniform_int_distribution<int> score(0, 9);
  ScoreTable table;
  for (int i = 0; i < 500; ++i) table.Entries.push_back({std::to_string(i), 100.0 * score(random), 0, ""});
  std::vector<PlayerEntry> exchanged = table.Entries;
  // A bubble sort that swaps only when the left score is strictly lower never reorders ties, so
  // its result is the stable order SortByScore must match. The passes repeat until one makes no
  // swap.
  for (bool exchange = true; exchange;) {
    exchange = false;
    for (std::size_t i = 0; i + 1 < exchanged.size(); ++i) {
      if (exchanged[i].Score < exchanged[i + 1].Score) {
        std::swap(exchanged[i], exchanged[i + 1]);
        exchange = true;
      }
    }
  }
  SortByScore(table);
  EXPECT_EQ(table.Entries, exchanged);
}

// ---- load ----

class ScoreFileLoad : public ::testing::Test {
 protected:
  // Every load and save runs as a local call, whose caller is named SysOp.
  void SetUp() override { h.Local(); }
  DoorDirectory dir;
  fakes::DoorHarness h;
};

struct LoadCase {
  const char* what;
  std::string file;
  std::string today;
  std::string caller;
  std::string lastMonthName;
  double lastMonthScore;
  std::size_t playerIndex;  // 0: not found
};

TEST_F(ScoreFileLoad, FindsTheCallerOnlyInTheCurrentMonth) {
  const std::string head = "\"Ann\",900\r\n";
  const std::string november =
      head + Line("Bob", "500", "2", "11-28-1993") + Line("SysOp", "300", "0", "11-02-1993");
  const std::string december =
      head + Line("Bob", "500", "2", "12-08-1993") + Line("SysOp", "300", "0", "11-02-1993");
  // The caller is looked up only when the first entry's month and year match today's. Otherwise
  // the index is 0 and the last-month fields already show that first entry (Bob, 500), while
  // Entries and the file stay as read. The match is exact in letter case and blanks. Of two
  // matching entries the later one wins, and a name with double quotes matches its stored
  // apostrophe form.
  const LoadCase cases[] = {
      {"November read in December", november, "12-10-1993", "SysOp", "Bob", 500, 0},
      {"same month", december, "12-10-1993", "SysOp", "Ann", 900, 2},
      {"same month of an earlier year", december, "12-10-1994", "SysOp", "Bob", 500, 0},
      {"letter case counts", december, "12-10-1993", "sysop", "Ann", 900, 0},
      {"a trailing blank counts", december, "12-10-1993", "SysOp ", "Ann", 900, 0},
      {"a later duplicate wins", december + Line("SysOp", "7", "0", "12-01-1993"), "12-10-1993", "SysOp", "Ann",
       900, 3},
      {"line 1 only", head, "12-10-1993", "SysOp", "Ann", 900, 0},
      {"a name with a double quote", head + Line("Jo 'Ace'", "5", "0", "12-01-1993"), "12-10-1993", "Jo \"Ace\"",
       "Ann", 900, 1},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("PIPTUM.SCO", c.file);
    h.clock.date = c.today;
    h.door.info.CallerName = c.caller;
    LoadScores(h.door);
    const ScoreTable& table = h.door.scores;
    EXPECT_EQ(table.LastMonthName, c.lastMonthName);
    EXPECT_EQ(table.LastMonthScore, c.lastMonthScore);
    EXPECT_EQ(table.PlayerIndex, c.playerIndex);
    EXPECT_EQ(table.PlayerFound, c.playerIndex != 0);
    EXPECT_EQ(table.Entries, ParseScoreFile(c.file).Entries);
    // Loading never rewrites the file.
    EXPECT_EQ(Contents("PIPTUM.SCO"), c.file);
  }
}

TEST_F(ScoreFileLoad, FindsTheFileWhateverTheLetterCase) {
  // Only a lowercase file exists, yet the load finds it and the caller at index 1.
  WriteFile("piptum.sco", "\"\",0\r\n" + Line("SysOp", "40", "1", "12-01-1993"));
  LoadScores(h.door);
  EXPECT_EQ(h.door.scores.PlayerIndex, 1u);
}

TEST_F(ScoreFileLoad, MissingOrEmptyFileFailsBeforeAnythingIsShown) {
  // With no file the load fails with kFileNotFound and creates nothing. An empty file fails with
  // kInputPastEnd, as empty text does.
  EXPECT_EQ(FailureOf([&] { LoadScores(h.door); }), failure::kFileNotFound);
  EXPECT_FALSE(fs::exists("PIPTUM.SCO"));
  WriteFile("PIPTUM.SCO", "");
  EXPECT_EQ(FailureOf([&] { LoadScores(h.door); }), failure::kInputPastEnd);
}

TEST_F(ScoreFileLoad, ReadsALineOf100000Characters) {
  // A 100,000-character name is read whole and still matches the caller.
  const std::string name(100000, 'n');
  WriteFile("PIPTUM.SCO", "\"\",0\r\n" + Line(name, "5", "0", "12-01-1993"));
  h.door.info.CallerName = name;
  LoadScores(h.door);
  EXPECT_EQ(h.door.scores.PlayerIndex, 1u);
}

TEST_F(ScoreFileLoad, ConfigurationLinesOnlyForACallFromTheBbs) {
  WriteFile("PIPTUM.SCO", "\"\",0\r\n");
  LoadScores(h.door);
  // A local call reads no configuration file, and ConfigLines is ten empty strings.
  EXPECT_EQ(h.door.ConfigLines, std::vector<std::string>(10));

  fakes::DoorHarness remote;
  remote.Remote();
  remote.door.info.CommandLine = "NODE1.CFG";
  // A remote call reads the file named on the command line, so its absence is kFileNotFound.
  EXPECT_EQ(FailureOf([&] { LoadScores(remote.door); }), failure::kFileNotFound);

  std::string config;
  // The lines alternate CR LF and LF ends, and both are stripped. The upper-case name on the
  // command line still finds the lowercase file, and all 12 lines are kept, more than ten.
  for (int i = 1; i <= 12; ++i) config += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  WriteFile("node1.cfg", config);
  LoadScores(remote.door);
  ASSERT_EQ(remote.door.ConfigLines.size(), 12u);
  EXPECT_EQ(remote.door.ConfigLines[0], "line 1");
  EXPECT_EQ(remote.door.ConfigLines[7], "line 8");

  // A shorter file is padded with empty strings up to ten lines.
  WriteFile("node1.cfg", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nC:\\BULL\\PIP.ANS\r\n");
  LoadScores(remote.door);
  ASSERT_EQ(remote.door.ConfigLines.size(), 10u);
  EXPECT_EQ(remote.door.ConfigLines[6], "C:\\BULL\\PIP.ANS");
  EXPECT_EQ(remote.door.ConfigLines[7], "");
}

TEST_F(ScoreFileLoad, ALockHeldLongerThanTheWaitIsPermissionDenied) {
  WriteFile("PIPTUM.SCO", "\"\",0\r\n");
  // Another node in the middle of its save: a whole-file write lock of another open file.
  const int other = ::open("PIPTUM.SCO", O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // Value initialisation leaves l_start and l_len at 0, which locks the whole file from its start.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FailureOf([&] { LoadScores(h.door); }), failure::kPermissionDenied);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(other);
  // The load waits about five seconds for the lock before failing with kPermissionDenied; the
  // upper bound leaves room for a slow machine.
  EXPECT_GE(waited, 4.9);
  EXPECT_LT(waited, 7.0);
}

// ---- save ----

class ScoreFileSave : public ::testing::Test {
 protected:
  void SetUp() override { h.Local(); }

  // The caller's game as the game leaves it: the total already in the balance.
  void Play(double gameScore, int perfectRounds) {
    h.door.game.GameScore = gameScore;
    h.door.game.PerfectRounds = perfectRounds;
    h.door.scores.AccountBalance += gameScore;
  }

  DoorDirectory dir;
  fakes::DoorHarness h;
};

TEST_F(ScoreFileSave, CallerRisesAboveEqualScoresThatKeepTheirOrder) {
  // SysOp's loaded score of 50 becomes the balance, and the 350 game makes it 400. Perfect rounds
  // become 2 + 1 = 3 and the date becomes today's. The resort moves SysOp first, while A and B,
  // tied at 300, keep their order.
  WriteFile("PIPTUM.SCO", "\"Old\",777\r\n" + Line("A", "300", "1", "12-01-1993") +
                              Line("B", "300", "0", "12-02-1993") + Line("C", "100", "4", "12-03-1993") +
                              Line("SysOp", "50", "2", "12-04-1993"));
  LoadScores(h.door);
  CheckAccount(h.door);
  Play(350, 1);
  SaveScores(h.door);
  EXPECT_EQ(Contents("PIPTUM.SCO"), "\"Old\",777\r\n" + Line("SysOp", "400", "3", "12-10-1993") +
                                        Line("A", "300", "1", "12-01-1993") + Line("B", "300", "0", "12-02-1993") +
                                        Line("C", "100", "4", "12-03-1993"));
  EXPECT_EQ(h.door.scores.PlayerIndex, 1u);
  EXPECT_TRUE(h.door.scores.PlayerFound);
  EXPECT_EQ(h.door.scores.AccountBalance, 400);
  EXPECT_EQ(h.door.scores.Entries, ParseScoreFile(Contents("PIPTUM.SCO")).Entries);
  // No temporary or backup file is left beside the score file.
  EXPECT_EQ(dir.Names(), std::set<std::string>{"PIPTUM.SCO"});
}

// A 0 game leaves the score at 10 but still updates the date.
TEST_F(ScoreFileSave, ATableOfOneEntry) {
  WriteFile("PIPTUM.SCO", "\"\",0\r\n" + Line("SysOp", "10", "0", "12-01-1993"));
  LoadScores(h.door);
  CheckAccount(h.door);
  Play(0, 0);
  SaveScores(h.door);
  EXPECT_EQ(Contents("PIPTUM.SCO"), "\"\",0\r\n" + Line("SysOp", "10", "0", "12-10-1993"));
}

TEST_F(ScoreFileSave, KeepsWhatOtherNodesSavedSinceTheLoad) {
  WriteFile("PIPTUM.SCO", "\"\",0\r\n" + Line("A", "300", "0", "12-01-1993") + Line("SysOp", "200", "0", "12-01-1993"));
  LoadScores(h.door);
  CheckAccount(h.door);
  // Meanwhile A finished another game, a newcomer saved, and the sysop won on another node.
  WriteFile("PIPTUM.SCO", "\"\",0\r\n" + Line("A", "900", "1", "12-09-1993") + Line("SysOp", "250", "1", "12-09-1993") +
                              Line("New", "100", "0", "12-09-1993"));
  Play(100, 2);
  SaveScores(h.door);
  EXPECT_EQ(Contents("PIPTUM.SCO"), "\"\",0\r\n" + Line("A", "900", "1", "12-09-1993") +
                                        Line("SysOp", "350", "3", "12-10-1993") + Line("New", "100", "0", "12-09-1993"));
  EXPECT_EQ(h.door.scores.PlayerIndex, 2u);
  EXPECT_EQ(h.door.scores.AccountBalance, 350);
}

struct MonthCase {
  const char* what;
  std::string fileAtSave;
  std::string expected;
};

TEST_F(ScoreFileSave, NewMonthIsClosedOnceWhoeverSavesFirst) {
  const std::string november = "\"Oct\",50\r\n" + Line("A", "900", "0", "11-20-1993") + Line("B", "10", "0", "11-21-1993");
  const MonthCase cases[] = {
      {"first save of the month closes November", november,
       "\"A\",900\r\n" + Line("SysOp", "120", "1", "12-10-1993")},
      {"another node closed it already",
       "\"A\",900\r\n" + Line("B", "40", "0", "12-02-1993"),
       "\"A\",900\r\n" + Line("SysOp", "120", "1", "12-10-1993") + Line("B", "40", "0", "12-02-1993")},
      {"a table last played a year ago", "\"\",0\r\n" + Line("SysOp", "70", "0", "12-20-1992"),
       "\"SysOp\",70\r\n" + Line("SysOp", "120", "1", "12-10-1993")},
      {"line 1 only", "\"Sep\",5\r\n", "\"\",0\r\n" + Line("SysOp", "120", "1", "12-10-1993")},
  };
  for (const MonthCase& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::DoorHarness node;
    node.Local();
    WriteFile("PIPTUM.SCO", november);
    LoadScores(node.door);
    WriteFile("PIPTUM.SCO", c.fileAtSave);
    // Neither CheckAccount nor Play runs here, so the saved 120 comes from GameScore alone.
    node.door.game.GameScore = 120;
    node.door.game.PerfectRounds = 1;
    SaveScores(node.door);
    EXPECT_EQ(Contents("PIPTUM.SCO"), c.expected);
  }
}

TEST_F(ScoreFileSave, NewPlayerIsAppendedInPlaceOfNothing) {
  WriteFile("PIPTUM.SCO", "\"\",0\r\n" + Line("A", "300", "0", "12-01-1993"));
  // The name's double quotes are stored as apostrophes. Its 300 ties A's, so A keeps first place
  // and the caller is at index 2. The Enter answers the greeting for a caller not found.
  h.door.info.CallerName = "Jo \"Ace\" Bo";
  h.keyboard.Type("\r");
  LoadScores(h.door);
  CheckAccount(h.door);
  Play(300, 0);
  SaveScores(h.door);
  EXPECT_EQ(Contents("PIPTUM.SCO"),
            "\"\",0\r\n" + Line("A", "300", "0", "12-01-1993") + Line("Jo 'Ace' Bo", "300", "0", "12-10-1993"));
  EXPECT_EQ(h.door.scores.PlayerIndex, 2u);
}

TEST_F(ScoreFileSave, ClearsTheScreenFirst) {
  fakes::DoorHarness remote;
  remote.Remote();
  WriteFile("PIPTUM.SCO", "\"\",0\r\n");
  SaveScores(remote.door);
  // The save first sends a form feed and the ANSI clear-screen and home sequences. A remote caller
  // with no entry is saved with a score of 0.
  EXPECT_EQ(remote.Sent().substr(0, 10), "\f\x1b[2J\x1b[H\r\n");
  EXPECT_EQ(Contents("PIPTUM.SCO"), "\"\",0\r\n" + Line("Jane Caller", "0", "0", "12-10-1993"));
}

TEST_F(ScoreFileSave, FailureLeavesTheFileAsItWas) {
  // Read failures come out of the save with the same numbers as from the load. The file is left
  // byte for byte as it was, and nothing is created beside it, not even when the file is missing.
  const BadCase cases[] = {
      {"missing file is not created", "", failure::kFileNotFound},
      {"empty file", "", failure::kInputPastEnd},
      {"damaged record", "\"\",0\r\n\"A,300,0,\"12-01-1993\"\r\n", failure::kBadRecord},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const bool missing = c.failure == failure::kFileNotFound;
    if (!missing) WriteFile("PIPTUM.SCO", c.text);
    Play(100, 0);
    EXPECT_EQ(FailureOf([&] { SaveScores(h.door); }), c.failure);
    EXPECT_EQ(dir.Names(), missing ? std::set<std::string>{} : std::set<std::string>{"PIPTUM.SCO"});
    if (!missing) {
      EXPECT_EQ(Contents("PIPTUM.SCO"), c.text);
    }
  }
}

TEST_F(ScoreFileSave, TwoNodesSavingAtOnceBothLand) {
  // A table big enough that a save takes a while, so the two nodes' saves overlap.
  constexpr int kOthers = 3000;
  std::string start = "\"\",0\r\n";
  for (int i = 0; i < kOthers; ++i) start += Line("Other " + std::to_string(i), "100000", "0", "12-01-1993");
  WriteFile("PIPTUM.SCO", start);
  // The pipe is a start gate. Each child closes its write end and blocks in read until the parent
  // closes its own, so read returns 0 for both at about the same moment. A byte or an error makes
  // the child return 2.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  constexpr int kGames = 12;
  // Builds one child's body, holding its caller's name by value.
  auto node = [&go](const std::string& caller) {
    return [caller, &go] {
      ::close(go[1]);
      char byte;
      if (::read(go[0], &byte, 1) != 0) return 2;
      for (int game = 1; game <= kGames; ++game) {
        fakes::DoorHarness h;
        h.Local();
        h.door.info.CallerName = caller;
        h.keyboard.Type("\r");
        // Each game is a whole call: load, account check, play and save. Any status but -1 makes
        // the child return 1.
        const int status = h.Run([&] {
          LoadScores(h.door);
          CheckAccount(h.door);
          // Game n scores 10n, so twelve games give 10 × (1 + … + 12) = 780 for each caller,
          // provided no save overwrites the other node's.
          h.door.game.GameScore = 10 * game;
          h.door.game.PerfectRounds = 1;
          h.door.scores.AccountBalance += h.door.game.GameScore;
          SaveScores(h.door);
        });
        if (status != -1) return 1;
      }
      return 0;
    };
  };
  const pid_t first = StartChild(node("Node One"));
  const pid_t second = StartChild(node("Node Two"));
  ::close(go[0]);
  ::close(go[1]);
  EXPECT_EQ(WaitChild(first), 0);
  EXPECT_EQ(WaitChild(second), 0);
  const ScoreTable table = ParseScoreFile(Contents("PIPTUM.SCO"));
  // 3000 other players plus exactly two callers: each caller's twelve saves merged into one entry.
  ASSERT_EQ(table.EntryCount(), kOthers + 2u);
  for (const char* caller : {"Node One", "Node Two"}) {
    const auto entry = std::find_if(table.Entries.begin(), table.Entries.end(),
                                    [&](const PlayerEntry& e) { return e.PlayerName == caller; });
    ASSERT_NE(entry, table.Entries.end()) << caller;
    EXPECT_EQ(entry->Score, 10 * kGames * (kGames + 1) / 2) << caller;
    EXPECT_EQ(entry->PerfectCount, kGames) << caller;
  }
  EXPECT_EQ(dir.Names(), std::set<std::string>{"PIPTUM.SCO"});
}

struct InterruptCase {
  const char* what;
  bool killed;  // the write-size limit's signal ends the process, or the write fails
};

TEST_F(ScoreFileSave, SaveCutOffWhileWritingLeavesTheOldFileWhole) {
  // With 2000 entries the new text runs far past the child's 4096-byte file-size limit, so the
  // write is cut off partway.
  std::string old = "\"Old\",1\r\n";
  for (int i = 0; i < 2000; ++i) old += Line("Player " + std::to_string(i), std::to_string(5000 - i), "0", "12-01-1993");
  const InterruptCase cases[] = {{"write refused", false}, {"process killed", true}};
  for (const InterruptCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("PIPTUM.SCO", old);
    const pid_t child = StartChild([&] {
      fakes::DoorHarness node;
      node.Local();
      node.door.game.GameScore = 100;
      // Core dumps are turned off so a killed child leaves no core file in the directory.
      const struct rlimit noCore {0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      // Past RLIMIT_FSIZE the kernel sends SIGXFSZ. With the signal ignored the write fails and
      // the save reports a failure; with the default action the process dies.
      const struct rlimit small {4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &small);
      ::signal(SIGXFSZ, c.killed ? SIG_DFL : SIG_IGN);
      return FailureOf([&] { SaveScores(node.door); });
    });
    const int status = WaitChild(child);
    if (c.killed) {
      // The expected status for a child ended by SIGXFSZ is 128 plus the signal's number.
      EXPECT_EQ(status, 128 + SIGXFSZ);
    } else {
      EXPECT_NE(status, 0);
      EXPECT_EQ(dir.Names(), std::set<std::string>{"PIPTUM.SCO"});
    }
    // In both cases the old file must remain whole and load again with all 2000 entries, so the
    // save must not overwrite it before the new text is complete.
    EXPECT_EQ(Contents("PIPTUM.SCO"), old);
    LoadScores(h.door);
    EXPECT_EQ(h.door.scores.EntryCount(), 2000u);
  }
}

}  // namespace
}  // namespace door
