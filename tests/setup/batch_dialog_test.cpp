/*
 * AskBatch is driven through a SetupConsole whose keys come from a script, and the BatchAnswers it
 * returns are rendered with BatchFileName and BatchFileText. Refused answers are counted by bells.
 * Every test checks that the script was used up exactly. When the script runs dry the console
 * throws KeyboardGone, which stops the dialog mid-question so the screen it left can be inspected.
 */
#include "setup/batch_dialog.hpp"

#include <gtest/gtest.h>

#include <string>

#include "setup/batch_file.hpp"
#include "setup/setup_harness.hpp"

namespace setup_test {
namespace {

using setup::BbsKind;
using namespace setup;  // colours

// keys is typed one byte per key with "\r" as Enter, and bells is how many answers were refused
// along the way.
struct BatchDialogCase {
  const char* name;
  BbsKind kind;
  const char* keys;
  std::string fileName;
  std::string text;
  int bells;
};

class AskBatchCases : public ::testing::TestWithParam<BatchDialogCase> {};

TEST_P(AskBatchCases, KeepsTheConfirmedAnswers) {
  SetupHarness harness;
  harness.keyboard.Type(GetParam().keys);
  const BatchAnswers answers = AskBatch(harness.console, GetParam().kind);
  EXPECT_EQ(BatchFileName(answers), GetParam().fileName);
  EXPECT_EQ(BatchFileText(answers), GetParam().text);
  EXPECT_EQ(harness.screen.Bells(), GetParam().bells);
  EXPECT_EQ(harness.keyboard.KeysLeft(), 0u);
}

// The BbsKind::Wildcat1 and BbsKind::Wildcat3 kinds take no command answer: the first gets CAT and
// the second an empty last line. "X" is not a yes or no, so it becomes the prefix and the file is
// X5.BAT. In the last case, N at the review starts the questions over, and "what" at the second
// review is refused with one bell before y.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, AskBatchCases,
    ::testing::Values(
        BatchDialogCase{"Wildcat1RunsCat", BbsKind::Wildcat1, "y\r5\rc\rdoors\\game\rc\rwildcat\ry\r", "DOOR5.BAT",
                        "ECHO OFF\r\nC:\r\nCD\\DOORS\\GAME\r\nPIPTUM PIPTUM.CFG\r\nC:\r\nCD\\WILDCAT\r\nCAT\r\n", 0},
        BatchDialogCase{"Wildcat3RunsNothing", BbsKind::Wildcat3, "y\r5\rc\rdoors\\game\rc\rwildcat\rY\r",
                        "DOOR5.BAT",
                        "ECHO OFF\r\nC:\r\nCD\\DOORS\\GAME\r\nPIPTUM PIPTUM.CFG\r\nC:\r\nCD\\WILDCAT\r\n\r\n", 0},
        BatchDialogCase{"OtherAsksTheCommand", BbsKind::Other, "N\r7\rd\rpip\re\rpcb\rpcboard\ry\r", "LIVE7.BAT",
                        "ECHO OFF\r\nD:\r\nCD\\PIP\r\nPIPTUM PIPTUM.CFG\r\nE:\r\nCD\\PCB\r\nPCBOARD\r\n", 0},
        BatchDialogCase{"OtherPrefixIsKept", BbsKind::Wildcat3, "X\r5\rc\rg\rc\rw\ry\r", "X5.BAT",
                        "ECHO OFF\r\nC:\r\nCD\\G\r\nPIPTUM PIPTUM.CFG\r\nC:\r\nCD\\W\r\n\r\n", 0},
        BatchDialogCase{"NoAtReviewAsksAgain", BbsKind::Wildcat1,
                        "n\r1\ra\rb\rc\rd\rN\ry\r5\rc\rdoors\\game\rc\rwildcat\rwhat\ry\r", "DOOR5.BAT",
                        "ECHO OFF\r\nC:\r\nCD\\DOORS\\GAME\r\nPIPTUM PIPTUM.CFG\r\nC:\r\nCD\\WILDCAT\r\nCAT\r\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The script stops before the command answer, so the throw happens while the command field waits.
// The cursor is at 21,32, one blank past the arrow at 27. Answers are echoed as typed, in lower
// case, and row 2 has no title on this screen.
TEST(AskBatch, QuestionScreenForOther) {
  SetupHarness harness;
  harness.keyboard.Type("y\r5\rc\rdoors\\game\rc\rwildcat\r");
  EXPECT_THROW(AskBatch(harness.console, BbsKind::Other), KeyboardGone);
  EXPECT_EQ(harness.screen.RowText(2), std::string(80, ' '));
  EXPECT_TRUE(harness.Shows(6, 5, "DOES YOUR SYSTEM USE DOORxx.BAT (Y/N)", kLabel));
  EXPECT_TRUE(harness.Shows(6, 43, "===>", kBright));
  EXPECT_TRUE(harness.Shows(6, 48, "y", kAnswer));
  EXPECT_TRUE(harness.Shows(8, 5, "WHAT NUMBER WILL THIS DOOR USE", kLabel));
  EXPECT_TRUE(harness.Shows(8, 36, "===>", kBright));
  EXPECT_TRUE(harness.Shows(8, 41, "5", kAnswer));
  EXPECT_TRUE(harness.Shows(10, 5, "ENTER THE DRIVE FOR PIPTUM.EXE", kLabel));
  EXPECT_TRUE(harness.Shows(10, 38, "===>", kBright));
  EXPECT_TRUE(harness.Shows(10, 43, "c", kAnswer));
  EXPECT_TRUE(harness.Shows(12, 5, "ENTER THE PATH TO PIPTUM.EXE", kLabel));
  EXPECT_TRUE(harness.Shows(13, 5, "(Ex: WILDCAT\\DOORS\\PIPTUM)", kLabel));
  EXPECT_TRUE(harness.Shows(13, 32, "===>", kBright));
  EXPECT_TRUE(harness.Shows(13, 37, "doors\\game", kAnswer));
  EXPECT_TRUE(harness.Shows(15, 5, "ENTER THE DRIVE FOR THE BBS PROGRAM", kLabel));
  EXPECT_TRUE(harness.Shows(15, 41, "===>", kBright));
  EXPECT_TRUE(harness.Shows(15, 46, "c", kAnswer));
  EXPECT_TRUE(harness.Shows(17, 5, "ENTER PATH TO THE BBS PROGRAM", kLabel));
  EXPECT_TRUE(harness.Shows(18, 5, "(Ex: WILDCAT)", kLabel));
  EXPECT_TRUE(harness.Shows(18, 19, "===>", kBright));
  EXPECT_TRUE(harness.Shows(18, 24, "wildcat", kAnswer));
  EXPECT_TRUE(harness.Shows(20, 5, "ENTER THE COMMAND TO CALL BBS", kLabel));
  EXPECT_TRUE(harness.Shows(21, 5, "(EX: CAT for Wildcat)", kLabel));
  EXPECT_TRUE(harness.Shows(21, 27, "===>", kBright));
  EXPECT_EQ(harness.screen.Row(), 21);
  EXPECT_EQ(harness.screen.Column(), 32);
}

// For these kinds the sixth answer leads straight to the review, which ends the script there. The
// title is underlined by a rule exactly as long as its 26 characters. Drive and path are shown
// joined and upper-cased, so "c" and "doors\game" show as C:\DOORS\GAME. The command shows CAT
// only for BbsKind::Wildcat1.
TEST(AskBatch, WildcatKindsGoStraightToTheReview) {
  for (const BbsKind kind : {BbsKind::Wildcat1, BbsKind::Wildcat3}) {
    SetupHarness harness;
    harness.keyboard.Type("n\r12\rc\rdoors\\game\rd\rwildcat\r");
    EXPECT_THROW(AskBatch(harness.console, kind), KeyboardGone);
    EXPECT_TRUE(harness.Shows(2, 27, "INFORMATION FOR LIVE12.BAT", kAnswer));
    EXPECT_TRUE(harness.Shows(3, 27, std::string(26, '\xCD'), kBright));
    EXPECT_EQ(harness.screen.TextAt(3, 53, 1), " ");
    EXPECT_TRUE(harness.Shows(6, 5, "PATH TO PIPTUM.EXE", kLabel));
    EXPECT_TRUE(harness.Shows(6, 26, "===>", kBright));
    EXPECT_TRUE(harness.Shows(6, 31, "C:\\DOORS\\GAME", kAnswer));
    EXPECT_TRUE(harness.Shows(8, 5, "PATH TO THE BBS PROGRAM", kLabel));
    EXPECT_TRUE(harness.Shows(8, 29, "===>", kBright));
    EXPECT_TRUE(harness.Shows(8, 34, "D:\\WILDCAT", kAnswer));
    EXPECT_TRUE(harness.Shows(10, 5, "COMMAND TO CALL THE BBS PROGRAM", kLabel));
    EXPECT_TRUE(harness.Shows(10, 37, "===>", kBright));
    EXPECT_EQ(harness.screen.TextAt(10, 42, 4), kind == BbsKind::Wildcat1 ? "CAT " : "    ");
    EXPECT_TRUE(harness.Shows(12, 5, "ARE THESE CORRECT (Y/N)?", kBright));
    // The 24-character question starts at column 5, and the cursor waits at 30, one blank past its
    // end.
    EXPECT_EQ(harness.screen.Row(), 12);
    EXPECT_EQ(harness.screen.Column(), 30);
  }
}

}  // namespace
}  // namespace setup_test
