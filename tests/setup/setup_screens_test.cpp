/*
 * Tests for the setup screen helpers, each run on a fresh SetupHarness. Keys are queued on its
 * keyboard before a helper runs, and the helper then draws on its screen. Shows checks text and
 * colour at a row and column. TextAt and RowText check that nothing else was drawn around the
 * expected text.
 */
#include "setup/setup_screens.hpp"

#include <gtest/gtest.h>

#include <string>

#include "setup/setup_harness.hpp"

namespace setup_test {
namespace {

using namespace setup;  // colours

// The frame covers rows 8 to 16 and columns 22 to 57 (1 + 34 + 1 = 36 wide). Columns 1 to 21 and
// 58 to 80 of those rows, and the rows just above and below, must stay blank.
TEST(ChoiceBox, DrawsTheFrameRowByRow) {
  SetupHarness harness;
  ChoiceBox(harness.console);
  // The band, choice and between rows each split the 34 inner columns as 3, 1 and 30, so the
  // divider sits in the same column on every row.
  const std::string band = std::string(3, '\xCD') + "\xD1" + std::string(30, '\xCD');
  const std::string choice = "\xBA" + std::string(3, ' ') + "\xB3" + std::string(30, ' ') + "\xBA";
  const std::string between = "\xC7" + std::string(3, '\xC4') + "\xC5" + std::string(30, '\xC4') + "\xB6";
  const std::string frame[] = {"\xC9" + std::string(34, '\xCD') + "\xBB",
                               "\xBA" + std::string(34, ' ') + "\xBA",
                               "\xCC" + band + "\xB9",
                               choice,
                               between,
                               choice,
                               between,
                               choice,
                               "\xC8" + std::string(3, '\xCD') + "\xCF" + std::string(30, '\xCD') + "\xBC"};
  for (int i = 0; i < 9; ++i) {
    const int row = 8 + i;
    EXPECT_TRUE(harness.Shows(row, 22, frame[i], kBoxLines)) << "row " << row;
    EXPECT_EQ(harness.screen.TextAt(row, 1, 21), std::string(21, ' '));
    EXPECT_EQ(harness.screen.TextAt(row, 58, 23), std::string(23, ' '));
  }
  EXPECT_EQ(harness.screen.RowText(7), std::string(80, ' '));
  EXPECT_EQ(harness.screen.RowText(17), std::string(80, ' '));
}

TEST(ScreenHeading, PutsARuleUnderTheText) {
  SetupHarness harness;
  // The rule is 5 long, one per character of the heading. Column 27 + 5 = 32 must stay blank, and
  // the cursor must end on the row after the rule.
  ScreenHeading(harness.console, 27, "INFORMATION", 5);
  EXPECT_TRUE(harness.Shows(2, 27, "INFORMATION", kAnswer));
  EXPECT_TRUE(harness.Shows(3, 27, std::string(5, '\xCD'), kBright));
  EXPECT_EQ(harness.screen.TextAt(3, 32, 1), " ");
  EXPECT_EQ(harness.screen.Row(), 4);
}

TEST(PressAnyKey, TakesAnExtendedKeyAsAnyOther) {
  SetupHarness harness;
  // The extended key counts as the single key press, so the four typed letters of "next" are still
  // queued afterwards.
  harness.keyboard.Press(ExtendedKey(platform::kScanF10));
  harness.keyboard.Type("next");
  PressAnyKey(harness.console);
  EXPECT_EQ(harness.keyboard.KeysLeft(), 4u);
  EXPECT_EQ(harness.screen.RowText(22).substr(0, 30), "Press any key to continue...  ");
}

TEST(PromptLine, ExampleRowCarriesTheArrowAndField) {
  SetupHarness harness;
  harness.keyboard.Type("c:\\x\r");
  // Arguments, in order: label row 4, label, example text, arrow column 20, answer column 25. The
  // example goes on the row below the label, the arrow and the typed answer follow it on that row,
  // and the returned text leaves out the closing carriage return.
  EXPECT_EQ(PromptLine(harness.console, {4, "LABEL", "(Ex: SAMPLE)", 20, 25}), "c:\\x");
  EXPECT_TRUE(harness.Shows(4, 5, "LABEL", kLabel));
  EXPECT_TRUE(harness.Shows(5, 5, "(Ex: SAMPLE)", kLabel));
  EXPECT_TRUE(harness.Shows(5, 20, "===>", kBright));
  EXPECT_TRUE(harness.Shows(5, 25, "c:\\x", kAnswer));
  // The label "LABEL" fills columns 5 to 9, so the rest of row 4 from column 10 must be empty.
  EXPECT_EQ(harness.screen.TextAt(4, 10, 70), std::string(70, ' '));
}

}  // namespace
}  // namespace setup_test
