/*
 * RunSetup runs the whole setup inside a fresh temporary current directory. It moves from the
 * title through the BBS kind menu and BBS questions, then writes PIPTUM.CFG and PIPTUM.SCO. It
 * then asks the batch questions, writes the batch file, and shows completion and closing screens.
 * It returns 0 at the end, or nonzero after a write failure it reports on screen. The stage list
 * is replayed in ever longer prefixes, each ending in KeyboardGone, so every screen is checked
 * where the run stopped.
 */
#include "setup/setup_program.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "common/text_format.hpp"
#include "setup/current_directory.hpp"
#include "setup/setup_harness.hpp"

namespace setup_test {
namespace {

using namespace setup;  // colours

// The file is read in binary so CRLF line ends are compared byte for byte, and a file that does
// not exist reads as empty.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const char kConfig[] =
    "1\r\nPip Palace\r\nJoe\r\nMcSysop\r\nC:\\WILDCAT\\CALLINFO.BBS\r\n19200\r\n"
    "C:\\BBS\\BULL12.SCR\r\nC:\\BBS\\BULL12.BBS\r\n\r\n";
const char kBatch[] = "ECHO OFF\r\nC:\r\nCD\\DOORS\\GAME\r\nPIPTUM PIPTUM.CFG\r\nC:\r\nCD\\WILDCAT\r\nCAT\r\n";
// This is the scores file written when none exists. A scores file that is already there is left as
// it is, as the letter-case test shows.
const char kScores[] = "\"\",0\r\n";

// The prompt fills columns 1 to 28 of row 22 in four colours, and afterward the cursor rests at
// the start of row 23.
void ExpectKeyPrompt(const SetupHarness& h) {
  EXPECT_TRUE(h.Shows(22, 1, "Press ", kBright));
  EXPECT_TRUE(h.Shows(22, 7, "any key ", kLabel));
  EXPECT_TRUE(h.Shows(22, 15, "to continue", kBright));
  EXPECT_TRUE(h.Shows(22, 26, "...", kAnswer));
  EXPECT_EQ(h.screen.Row(), 23);
  EXPECT_EQ(h.screen.Column(), 1);
}

// One step of a whole run: the keys typed during it, and what the screen shows when they are used up.
struct Stage {
  const char* name;
  std::vector<platform::Key> keys;
  // check runs after RunSetup has thrown because the stage's keys, and all earlier ones, are used
  // up.
  std::function<void(const SetupHarness&)> check;
};

std::vector<platform::Key> Keys(std::string_view text) {
  std::vector<platform::Key> keys;
  for (char ch : text) keys.push_back(platform::Key(1, ch));
  return keys;
}

// Each stage's keys follow on from the stages before it, so a stage only makes sense after all
// earlier keys have been typed.
const std::vector<Stage>& WholeRun() {
  static const std::vector<Stage> stages = {
      {"Title", {},
       [](const SetupHarness& h) {
         EXPECT_TRUE(h.Shows(11, 20, "Set-up Program for Pipstumblers door game.", kAnswer));
         EXPECT_EQ(h.screen.TextAt(11, 1, 19), std::string(19, ' '));
         EXPECT_TRUE(h.Shows(13, 13, "Used to create PIPTUM.CFG and DOORxx or LIVExx.BAT files", kBright));
         EXPECT_EQ(h.screen.TextAt(13, 1, 12), std::string(12, ' '));
         ExpectKeyPrompt(h);
       }},
      {"RefusedChoice", {ExtendedKey(0x3B), "4", "\r"},
       [](const SetupHarness& h) {
         EXPECT_EQ(h.screen.Bells(), 1);
         EXPECT_EQ(h.screen.TextAt(13, 1, 21), std::string(21, ' '));
         EXPECT_TRUE(h.Shows(8, 22, "\xC9", kBoxLines));
         EXPECT_TRUE(h.Shows(16, 57, "\xBC", kBoxLines));
         EXPECT_TRUE(h.Shows(9, 32, "BBS CONFIGURATION", kLabel));
         EXPECT_TRUE(h.Shows(18, 30, "Enter Your Choice: ", kBright));
         EXPECT_EQ(h.screen.TextAt(18, 49, 1), " ");
       }},
      {"DetailsAskedAgain", Keys("1\rOld BBS\rA\rB\rc:\\old\rn\rc:\\o\ro\rN\r"),
       [](const SetupHarness& h) {
         EXPECT_TRUE(h.Shows(2, 36, "BBS INFO", kAnswer));
         EXPECT_TRUE(h.Shows(6, 5, "BBS NAME", kLabel));
         EXPECT_TRUE(h.Shows(6, 14, "===>", kBright));
         EXPECT_EQ(h.screen.TextAt(6, 19, 10), std::string(10, ' '));
         EXPECT_EQ(h.screen.RowText(8), std::string(80, ' '));
         EXPECT_EQ(h.screen.Row(), 6);
         EXPECT_EQ(h.screen.Column(), 19);
       }},
      {"ConfigWritten", Keys("Pip Palace\rJoe\rMcSysop\rc:\\wildcat\ry\r19200\rc:\\bbs\rbull12\ry\r"),
       [](const SetupHarness& h) {
         EXPECT_TRUE(h.Shows(10, 32, "CREATING", kBright));
         EXPECT_TRUE(h.Shows(10, 41, "PIPTUM.CFG", kAnswer));
         EXPECT_TRUE(h.Shows(12, 32, "One moment please", kLabel));
         ExpectKeyPrompt(h);
         EXPECT_EQ(FileBytes("PIPTUM.CFG"), kConfig);
         EXPECT_EQ(FileBytes("PIPTUM.SCO"), kScores);
       }},
      {"BatchAskedAgain", Keys(" n\r1\ra\rb\rc\rd\rN\r"),
       [](const SetupHarness& h) {
         EXPECT_TRUE(h.Shows(6, 5, "DOES YOUR SYSTEM USE DOORxx.BAT (Y/N)", kLabel));
         EXPECT_EQ(h.screen.TextAt(6, 48, 5), std::string(5, ' '));
         EXPECT_EQ(h.screen.RowText(2), std::string(80, ' '));
         EXPECT_EQ(h.screen.Row(), 6);
         EXPECT_EQ(h.screen.Column(), 48);
       }},
      {"BatchWritten", Keys("y\r5\rc\rdoors\\game\rc\rwildcat\rY\r"),
       [](const SetupHarness& h) {
         EXPECT_TRUE(h.Shows(10, 31, "CREATING", kBright));
         EXPECT_TRUE(h.Shows(10, 40, "DOOR5.BAT", kAnswer));
         EXPECT_TRUE(h.Shows(12, 32, "One moment please", kLabel));
         ExpectKeyPrompt(h);
         EXPECT_EQ(FileBytes("DOOR5.BAT"), kBatch);
       }},
      {"Completion", Keys("\r"),
       [](const SetupHarness& h) {
         EXPECT_TRUE(h.Shows(6, 5, "Set up of PIPTUM.CFG and DOOR5.BAT files is complete.  You must", kLabel));
         EXPECT_TRUE(h.Shows(7, 5, "now move the file DOOR5.BAT to the same directory as Wildcat and", kLabel));
         EXPECT_TRUE(h.Shows(8, 5, "move the file PIPTUM.CFG into the same directory as PIPTUM.EXE.", kLabel));
         EXPECT_TRUE(
             h.Shows(10, 5, "Please note that if you are using a BBS OTHER THAN Wildcat, you may have", kBright));
         EXPECT_TRUE(h.Shows(11, 5, "to make some minor, cosmetic changes to DOOR5.BAT, in order for", kBright));
         EXPECT_TRUE(h.Shows(12, 5, "it to work properly with your BBS.", kBright));
         ExpectKeyPrompt(h);
       }},
      {"ClosingScreen", {ExtendedKey(platform::kScanF10)},
       [](const SetupHarness& h) {
         const struct {
           int row, column;
           std::string text;
         } figure[] = {
             {5, 33, "\xDB" + std::string(13, ' ') + "\xDB"}, {6, 33, "\xDB" + std::string(13, ' ') + "\xDB"},
             {7, 34, "\xDB" + std::string(11, ' ') + "\xDB"}, {8, 35, "\xDB" + std::string(9, ' ') + "\xDB"},
             {9, 36, "\xDB" + std::string(7, ' ') + "\xDB"},  {10, 37, "\xDB\xDC\xDC \xDC\xDC\xDB"},
             {11, 39, "\xDB \xDB"},                           {12, 39, "\xDB \xDB"},
             {13, 39, "\xDB \xDB"},                           {14, 37, "\xDC\xDF   \xDF\xDC"},
             {15, 35, "\xDC\xDF" + std::string(7, ' ') + "\xDF\xDC"}, {16, 34, std::string(13, '\xDF')},
         };
         for (const auto& line : figure) {
           EXPECT_TRUE(h.Shows(line.row, line.column, line.text, kAnswer)) << "row " << line.row;
           EXPECT_EQ(h.screen.TextAt(line.row, line.column - 1, 1), " ");
           EXPECT_EQ(h.screen.TextAt(line.row, line.column + static_cast<int>(line.text.size()), 1), " ");
         }
         EXPECT_TRUE(h.Shows(3, 13, "Thank you for choosing a Vostrel Systems door product!", kBright));
         EXPECT_TRUE(h.Shows(18, 5, "Once you've compared us to the competition...", kBright));
         EXPECT_TRUE(h.Shows(19, 5, "The choice becomes ", kBright));
         EXPECT_TRUE(h.Shows(19, 24, "VOSTREL", kAnswer));
         EXPECT_TRUE(h.Shows(19, 32, "clear!  Vostrel Systems International!", kBright));
         EXPECT_TRUE(h.Shows(22, 1, "Press any key to continue...", kLastPrompt));
         EXPECT_EQ(h.screen.Foreground(), kFinal.fg);
         EXPECT_EQ(h.screen.Background(), kFinal.bg);
       }},
  };
  return stages;
}

// Every prefix gets a fresh directory and harness, so files and screen state from one prefix never
// reach the next.
TEST(SetupRun, EachScreenOfAWholeRun) {
  const auto& stages = WholeRun();
  for (std::size_t last = 0; last < stages.size(); ++last) {
    SCOPED_TRACE(stages[last].name);
    TemporaryCurrentDirectory directory;
    SetupHarness harness;
    for (std::size_t i = 0; i <= last; ++i) {
      for (const auto& key : stages[i].keys) harness.keyboard.Press(key);
    }
    EXPECT_THROW(RunSetup(harness.console), KeyboardGone);
    stages[last].check(harness);
  }
}

// After all stages, "x" answers the closing prompt and the run returns 0. The screen is left blank
// with the kFinal background, and exactly the three files are in the directory.
TEST(SetupRun, AWholeRunWritesTheFilesAndEndsOnABlankScreen) {
  TemporaryCurrentDirectory directory;
  SetupHarness harness;
  for (const auto& stage : WholeRun()) {
    for (const auto& key : stage.keys) harness.keyboard.Press(key);
  }
  harness.keyboard.Type("x");
  EXPECT_EQ(RunSetup(harness.console), 0);
  EXPECT_EQ(harness.keyboard.KeysLeft(), 0u);
  for (int row = 1; row <= platform::ScreenModel::kRows; ++row) {
    EXPECT_EQ(harness.screen.RowText(row), std::string(80, ' ')) << "row " << row;
  }
  EXPECT_EQ(harness.screen.At(22, 1).bg, kFinal.bg);
  EXPECT_EQ(directory.Entries(), (std::set<std::string>{"DOOR5.BAT", "PIPTUM.CFG", "PIPTUM.SCO"}));
  EXPECT_EQ(FileBytes("PIPTUM.CFG"), kConfig);
  EXPECT_EQ(FileBytes("DOOR5.BAT"), kBatch);
  EXPECT_EQ(FileBytes("PIPTUM.SCO"), kScores);
}

// This script goes: x past the title, choice 2, the answers, n for unlocked, y at the review, and
// a blank past the prompt. Then come the batch answers, y at that review, and finally a blank, a
// blank and an x for the last three prompts.
const char kWildcat3Keys[] = "x2\rB\rF\rL\rd\rn\re\rb\ry\r y\r5\rc\rg\rc\rw\ry\r  x";

// Existing files in other letter cases are reused. piptum.cfg is rewritten under its own name,
// Piptum.Sco keeps its scores, and no upper-case copies appear.
TEST(SetupRun, ExistingFilesAreFoundWhateverTheirLetterCase) {
  TemporaryCurrentDirectory directory;
  std::ofstream("piptum.cfg") << "old";
  std::ofstream("Piptum.Sco") << "\"Ann\",500\r\n";
  SetupHarness harness;
  harness.keyboard.Type(kWildcat3Keys);
  EXPECT_EQ(RunSetup(harness.console), 0);
  EXPECT_EQ(directory.Entries(), (std::set<std::string>{"DOOR5.BAT", "Piptum.Sco", "piptum.cfg"}));
  EXPECT_EQ(FileBytes("piptum.cfg"), "2\r\nB\r\nF\r\nL\r\nD\\DOOR.SYS\r\nNO\r\nE\\B.SCR\r\nE\\B.BBS\r\n\r\n");
  EXPECT_EQ(FileBytes("Piptum.Sco"), "\"Ann\",500\r\n");
  EXPECT_EQ(FileBytes("DOOR5.BAT"), "ECHO OFF\r\nC:\r\nCD\\G\r\nPIPTUM PIPTUM.CFG\r\nC:\r\nCD\\W\r\n\r\n");
}

// prepare runs inside the temporary directory before the run, and error is the errno value whose
// generic message the screen must show.
struct FailureCase {
  const char* name;
  std::function<void()> prepare;
  const char* keys;
  std::string fileName;
  int error;
  std::set<std::string> entries;
};

class SetupRunFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SetupRunFailures, AreReportedAndEndTheRun) {
  const FailureCase& c = GetParam();
  TemporaryCurrentDirectory directory;
  c.prepare();
  SetupHarness harness;
  harness.keyboard.Type(c.keys);
  EXPECT_NE(RunSetup(harness.console), 0);
  EXPECT_EQ(harness.keyboard.KeysLeft(), 0u);
  // The run is expected to stop on the failure screen, with the message centered on row 14 above
  // the key prompt.
  const std::string message = "Cannot write " + c.fileName + ": " + std::generic_category().message(c.error);
  EXPECT_TRUE(harness.Shows(14, 1, common::CenterText(message), kChoiceNumber));
  ExpectKeyPrompt(harness);
  EXPECT_EQ(directory.Entries(), c.entries);
}

// A directory named PIPTUM.CFG makes the first write fail with EISDIR, and no scores file follows.
// Putting "nodir\" in the prefix names a directory that does not exist, so the batch write fails
// with ENOENT after the config and scores files have been written. Each script ends with a blank
// that answers the failure prompt.
INSTANTIATE_TEST_SUITE_P(
    Files, SetupRunFailures,
    ::testing::Values(
        FailureCase{"ConfigInTheWay", [] { std::filesystem::create_directory("PIPTUM.CFG"); },
                    "x2\rB\rF\rL\rd\rn\re\rb\ry\r ", "PIPTUM.CFG", EISDIR, {"PIPTUM.CFG"}},
        FailureCase{"BatchInAMissingDirectory", [] {}, "x2\rB\rF\rL\rd\rn\re\rb\ry\r nodir\\X\r5\rc\rg\rc\rw\ry\r ",
                    "nodir\\X5.BAT", ENOENT, {"PIPTUM.CFG", "PIPTUM.SCO"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace setup_test
