/*
 * AskBbsKind and AskBbsInfo are run on a scripted SetupConsole, and ConfigFileText renders the
 * answers. AskBbsKind draws a menu and loops until 1, 2 or 3 is entered. AskBbsInfo asks the
 * questions, shows a review, and repeats the whole set when the review is answered no. Scripts
 * that run dry throw KeyboardGone, which freezes a screen partway so its layout and cursor can be
 * checked.
 */
#include "setup/config_dialog.hpp"

#include <gtest/gtest.h>

#include <string>

#include "setup/config_file.hpp"
#include "setup/setup_harness.hpp"

namespace setup_test {
namespace {

using setup::BbsKind;
using namespace setup;  // colours

// This is the rule drawn under the eight-character "BBS INFO" title.
const std::string kRule8(8, '\xCD');

struct KindCase {
  const char* name;
  const char* keys;
  BbsKind kind;
  int bells;
};

class AskBbsKindCases : public ::testing::TestWithParam<KindCase> {};

TEST_P(AskBbsKindCases, TakesOnlyOneTwoOrThree) {
  SetupHarness harness;
  harness.keyboard.Type(GetParam().keys);
  EXPECT_EQ(AskBbsKind(harness.console), GetParam().kind);
  EXPECT_EQ(harness.screen.Bells(), GetParam().bells);
  EXPECT_EQ(harness.keyboard.KeysLeft(), 0u);
}

// Blanks around the number are accepted. Each refused entry, whether 4, empty or the word "one",
// rings one bell before the next try.
INSTANTIATE_TEST_SUITE_P(Choices, AskBbsKindCases,
                         ::testing::Values(KindCase{"One", "1\r", BbsKind::Wildcat1, 0},
                                           KindCase{"Two", " 2 \r", BbsKind::Wildcat3, 0},
                                           KindCase{"Three", "3\r", BbsKind::Other, 0},
                                           KindCase{"FourRefused", "4\r3\r", BbsKind::Other, 1},
                                           KindCase{"EmptyAndWordRefused", "\rone\r1\r", BbsKind::Wildcat1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// "2" is typed with no Enter, so the choice is still being read when the script ends. Its echo
// sits at 18,49, just after the 19-character prompt at column 30.
TEST(AskBbsKind, DrawsTheChoiceScreen) {
  SetupHarness harness;
  harness.keyboard.Type("2");
  EXPECT_THROW(AskBbsKind(harness.console), KeyboardGone);
  EXPECT_TRUE(harness.Shows(8, 22, "\xC9", kBoxLines));
  EXPECT_TRUE(harness.Shows(16, 57, "\xBC", kBoxLines));
  EXPECT_TRUE(harness.Shows(12, 26, "\xC5", kBoxLines));
  EXPECT_TRUE(harness.Shows(9, 32, "BBS CONFIGURATION", kLabel));
  EXPECT_TRUE(harness.Shows(11, 24, "1", kChoiceNumber));
  EXPECT_TRUE(harness.Shows(13, 24, "2", kChoiceNumber));
  EXPECT_TRUE(harness.Shows(15, 24, "3", kChoiceNumber));
  EXPECT_TRUE(harness.Shows(11, 28, "Wildcat Version 1.xx or 2.xx", kChoiceText));
  EXPECT_TRUE(harness.Shows(13, 28, "Wildcat Version 3.xx", kChoiceText));
  EXPECT_TRUE(harness.Shows(15, 28, "Other BBS Than Wildcat", kChoiceText));
  EXPECT_TRUE(harness.Shows(18, 30, "Enter Your Choice: ", kBright));
  EXPECT_TRUE(harness.Shows(18, 49, "2", kChoiceNumber));
}

// After the refused 4 and its bell, the screen is redrawn. The echoed 4 is gone and row 19 is
// blank again.
TEST(AskBbsKind, ARefusedChoiceRedrawsTheScreen) {
  SetupHarness harness;
  harness.keyboard.Type("4\r");
  EXPECT_THROW(AskBbsKind(harness.console), KeyboardGone);
  EXPECT_EQ(harness.screen.Bells(), 1);
  EXPECT_EQ(harness.screen.TextAt(18, 49, 1), " ");
  EXPECT_EQ(harness.screen.RowText(19), std::string(80, ' '));
}

// keys answer every question in order, file is the whole text ConfigFileText must give for the
// final answers, and bells counts refusals.
struct InfoCase {
  const char* name;
  BbsKind kind;
  const char* keys;
  std::string file;
  int bells;
};

class AskBbsInfoCases : public ::testing::TestWithParam<InfoCase> {};

TEST_P(AskBbsInfoCases, KeepsTheConfirmedAnswers) {
  SetupHarness harness;
  harness.keyboard.Type(GetParam().keys);
  EXPECT_EQ(ConfigFileText(AskBbsInfo(harness.console, GetParam().kind)), GetParam().file);
  EXPECT_EQ(harness.screen.Bells(), GetParam().bells);
  EXPECT_EQ(harness.keyboard.KeysLeft(), 0u);
}

// The file lines are the kind code (1 for BbsKind::Wildcat1, 2 otherwise), the name, and both
// sysop names as typed. Next come the upper-cased path joined to CALLINFO.BBS or DOOR.SYS, the
// speed or NO, the bulletin .SCR and .BBS paths, and an empty line. A path like "d" joins as
// D\DOOR.SYS with no colon added. An unlocked answer skips the speed question. "maybe" and "ok"
// are refused with one bell each, and n at the review asks every question again without a bell.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, AskBbsInfoCases,
    ::testing::Values(
        InfoCase{"UnlockedWritesNo", BbsKind::Other, "Pip Palace\rJoe\rMcSysop\rc:\\pcb\rn\rc:\\bbs\rbull12\ry\r",
                 "2\r\nPip Palace\r\nJoe\r\nMcSysop\r\nC:\\PCB\\DOOR.SYS\r\nNO\r\n"
                 "C:\\BBS\\BULL12.SCR\r\nC:\\BBS\\BULL12.BBS\r\n\r\n",
                 0},
        InfoCase{"LockedWritesTheSpeed", BbsKind::Wildcat1, "wc\ra\rb\rc:\\wc\ry\r19200\rc:\\b\rb1\rY\r",
                 "1\r\nwc\r\na\r\nb\r\nC:\\WC\\CALLINFO.BBS\r\n19200\r\nC:\\B\\B1.SCR\r\nC:\\B\\B1.BBS\r\n\r\n", 0},
        InfoCase{"LockedAnswerAskedAgain", BbsKind::Wildcat3, "x\ry\rz\rd\rmaybe\rN\re\rf\ry\r",
                 "2\r\nx\r\ny\r\nz\r\nD\\DOOR.SYS\r\nNO\r\nE\\F.SCR\r\nE\\F.BBS\r\n\r\n", 1},
        InfoCase{"NoAtReviewAsksEverythingAgain", BbsKind::Wildcat3,
                 "old\ro\ro\ro\rn\ro\ro\rn\rNew BBS\rAnn\rLee\rc:\\wc\rY\r2400\rc:\\b\rbb\ry\r",
                 "2\r\nNew BBS\r\nAnn\r\nLee\r\nC:\\WC\\DOOR.SYS\r\n2400\r\nC:\\B\\BB.SCR\r\nC:\\B\\BB.BBS\r\n\r\n", 0},
        InfoCase{"ReviewAnswerAskedAgain", BbsKind::Other, "a\rb\rc\rd\rn\re\rf\rok\ry\r",
                 "2\r\na\r\nb\r\nc\r\nD\\DOOR.SYS\r\nNO\r\nE\\F.SCR\r\nE\\F.BBS\r\n\r\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The script stops at the speed question, reached because the locked answer was y. The cursor
// waits at 17,31, one blank past the arrow at 26.
TEST(AskBbsInfo, QuestionScreenForWildcat1) {
  SetupHarness harness;
  harness.keyboard.Type("My BBS\rJoe\rSmith\rc:\\wc\ry\r");
  EXPECT_THROW(AskBbsInfo(harness.console, BbsKind::Wildcat1), KeyboardGone);
  EXPECT_TRUE(harness.Shows(2, 36, "BBS INFO", kAnswer));
  EXPECT_TRUE(harness.Shows(3, 36, kRule8, kBright));
  EXPECT_EQ(harness.screen.TextAt(3, 44, 1), " ");
  EXPECT_TRUE(harness.Shows(6, 5, "BBS NAME", kLabel));
  EXPECT_TRUE(harness.Shows(6, 14, "===>", kBright));
  EXPECT_TRUE(harness.Shows(6, 19, "My BBS", kAnswer));
  EXPECT_TRUE(harness.Shows(8, 5, "SYSOP'S FIRST NAME", kLabel));
  EXPECT_TRUE(harness.Shows(8, 24, "===>", kBright));
  EXPECT_TRUE(harness.Shows(8, 29, "Joe", kAnswer));
  EXPECT_TRUE(harness.Shows(10, 5, "SYSOP'S LAST NAME", kLabel));
  EXPECT_TRUE(harness.Shows(10, 23, "===>", kBright));
  EXPECT_TRUE(harness.Shows(10, 28, "Smith", kAnswer));
  EXPECT_TRUE(harness.Shows(12, 5, "PATH TO CALLINFO.BBS", kLabel));
  EXPECT_TRUE(harness.Shows(13, 5, "(Ex: D:\\WILDCAT)", kLabel));
  EXPECT_TRUE(harness.Shows(13, 22, "===>", kBright));
  EXPECT_TRUE(harness.Shows(13, 27, "c:\\wc", kAnswer));
  EXPECT_TRUE(harness.Shows(15, 5, "LOCKED DTE (Y/N)", kLabel));
  EXPECT_TRUE(harness.Shows(15, 22, "===>", kBright));
  EXPECT_TRUE(harness.Shows(15, 27, "y", kAnswer));
  EXPECT_TRUE(harness.Shows(17, 5, "BAUD RATE TO LOCK AT", kLabel));
  EXPECT_TRUE(harness.Shows(17, 26, "===>", kBright));
  EXPECT_EQ(harness.screen.Row(), 17);
  EXPECT_EQ(harness.screen.Column(), 31);
}

// After the speed is entered, row 17 is rewritten with the bulletin label. Columns 22 to 80 are
// blanked, so neither the speed arrow nor its echo remains, and the bulletin path is taken on row
// 18.
TEST(AskBbsInfo, BulletinQuestionsReplaceTheSpeedQuestion) {
  SetupHarness harness;
  harness.keyboard.Type("a\rb\rc\rd\ry\r38400\rc:\\bull\r");
  EXPECT_THROW(AskBbsInfo(harness.console, BbsKind::Other), KeyboardGone);
  EXPECT_TRUE(harness.Shows(12, 5, "PATH TO DOOR.SYS", kLabel));
  EXPECT_TRUE(harness.Shows(13, 5, "(Ex: D:\\PCBOARD)", kLabel));
  EXPECT_TRUE(harness.Shows(17, 5, "PATH TO BULLETINS", kLabel));
  EXPECT_EQ(harness.screen.TextAt(17, 22, 59), std::string(59, ' '));
  EXPECT_TRUE(harness.Shows(18, 5, "(Ex: D:\\BULLETIN)", kLabel));
  EXPECT_TRUE(harness.Shows(18, 22, "===>", kBright));
  EXPECT_TRUE(harness.Shows(18, 27, "c:\\bull", kAnswer));
  EXPECT_TRUE(harness.Shows(20, 5, "NAME OF BULLETIN", kLabel));
  EXPECT_TRUE(harness.Shows(21, 5, "(Ex: BULL12)", kLabel));
  EXPECT_TRUE(harness.Shows(21, 18, "===>", kBright));
  EXPECT_EQ(harness.screen.Row(), 21);
  EXPECT_EQ(harness.screen.Column(), 23);
}

// The refused answer leaves the questions above in place and returns the cursor to 15,27 for a new
// answer.
TEST(AskBbsInfo, RefusedLockedAnswerIsAskedAgainInPlace) {
  SetupHarness harness;
  harness.keyboard.Type("a\rb\rc\rd\rmaybe\r");
  EXPECT_THROW(AskBbsInfo(harness.console, BbsKind::Wildcat3), KeyboardGone);
  EXPECT_EQ(harness.screen.Bells(), 1);
  EXPECT_TRUE(harness.Shows(13, 5, "(Ex: D:\\WILDCAT)", kLabel));
  EXPECT_TRUE(harness.Shows(15, 5, "LOCKED DTE (Y/N)", kLabel));
  EXPECT_EQ(harness.screen.Row(), 15);
  EXPECT_EQ(harness.screen.Column(), 27);
}

// The first name line has a comma outside quotes and is refused. The quoted one is accepted with
// its quotes removed, so the review shows Pip, Palace. Paths and the bulletin name are shown
// upper-cased, and the unlocked answer shows NO. The path label and its joined file name depend on
// the kind, and each arrow sits one column past its label.
TEST(AskBbsInfo, ReviewScreenShowsTheValues) {
  for (const BbsKind kind : {BbsKind::Wildcat1, BbsKind::Other}) {
    SetupHarness harness;
    harness.keyboard.Type("Pip, \"Palace\"\r\"Pip, Palace\"\rjoe\rsmith\rc:\\wc\rn\rc:\\bbs\rbull12\r");
    EXPECT_THROW(AskBbsInfo(harness.console, kind), KeyboardGone);
    EXPECT_TRUE(harness.Shows(2, 36, "BBS INFO", kAnswer));
    EXPECT_TRUE(harness.Shows(3, 36, kRule8, kBright));
    EXPECT_TRUE(harness.Shows(6, 5, "BBS NAME", kLabel));
    EXPECT_TRUE(harness.Shows(6, 14, "===>", kBright));
    EXPECT_TRUE(harness.Shows(6, 19, "Pip, Palace", kAnswer));
    EXPECT_TRUE(harness.Shows(8, 5, "SYSOP'S FIRST NAME", kLabel));
    EXPECT_TRUE(harness.Shows(8, 24, "===>", kBright));
    EXPECT_TRUE(harness.Shows(8, 29, "joe", kAnswer));
    EXPECT_TRUE(harness.Shows(10, 5, "SYSOP'S LAST NAME", kLabel));
    EXPECT_TRUE(harness.Shows(10, 23, "===>", kBright));
    EXPECT_TRUE(harness.Shows(10, 28, "smith", kAnswer));
    if (kind == BbsKind::Wildcat1) {
      EXPECT_TRUE(harness.Shows(12, 5, "PATH TO CALLINFO.BBS", kLabel));
      EXPECT_TRUE(harness.Shows(12, 26, "===>", kBright));
      EXPECT_TRUE(harness.Shows(12, 31, "C:\\WC\\CALLINFO.BBS", kAnswer));
    } else {
      EXPECT_TRUE(harness.Shows(12, 5, "PATH TO DOOR.SYS", kLabel));
      EXPECT_TRUE(harness.Shows(12, 22, "===>", kBright));
      EXPECT_TRUE(harness.Shows(12, 27, "C:\\WC\\DOOR.SYS", kAnswer));
    }
    EXPECT_TRUE(harness.Shows(14, 5, "LOCKED DTE", kLabel));
    EXPECT_TRUE(harness.Shows(14, 16, "===>", kBright));
    EXPECT_TRUE(harness.Shows(14, 21, "NO", kAnswer));
    EXPECT_TRUE(harness.Shows(16, 5, "PATH TO BULLETINS", kLabel));
    EXPECT_TRUE(harness.Shows(16, 23, "===>", kBright));
    EXPECT_TRUE(harness.Shows(16, 28, "C:\\BBS", kAnswer));
    EXPECT_TRUE(harness.Shows(18, 5, "NAME OF BULLETINS", kLabel));
    EXPECT_TRUE(harness.Shows(18, 23, "===>", kBright));
    EXPECT_TRUE(harness.Shows(18, 28, "BULL12", kAnswer));
    EXPECT_TRUE(harness.Shows(20, 5, "ARE THESE CORRECT (Y/N)?", kBright));
    EXPECT_EQ(harness.screen.Row(), 20);
    EXPECT_EQ(harness.screen.Column(), 30);
  }
}

// After the bell, 30 columns from 29 onward are blanked, wiping the typed "perhaps". The cursor
// goes back to 20,30 for a new answer.
TEST(AskBbsInfo, RefusedReviewAnswerIsBlankedAndAskedAgain) {
  SetupHarness harness;
  harness.keyboard.Type("a\rb\rc\rd\rn\re\rf\rperhaps\r");
  EXPECT_THROW(AskBbsInfo(harness.console, BbsKind::Wildcat3), KeyboardGone);
  EXPECT_EQ(harness.screen.Bells(), 1);
  EXPECT_TRUE(harness.Shows(20, 5, "ARE THESE CORRECT (Y/N)?", kBright));
  EXPECT_EQ(harness.screen.TextAt(20, 29, 30), std::string(30, ' '));
  EXPECT_EQ(harness.screen.Row(), 20);
  EXPECT_EQ(harness.screen.Column(), 30);
}

}  // namespace
}  // namespace setup_test
