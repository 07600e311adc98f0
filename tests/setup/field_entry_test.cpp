/*
 * ReadField reads one answer at a given row and column in a given colour, echoing each key. It
 * trims surrounding blanks, keeps text inside quotes as typed, and refuses a line with a comma
 * outside quotes or text after a closing quote. A refused line prints "Redo from start" and starts
 * over. Backspace erases, extended and control keys are ignored, input is capped at 255
 * characters, Ctrl-C throws SetupInterrupted, and a script that runs dry throws KeyboardGone.
 */
#include "setup/field_entry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/setup_harness.hpp"

namespace setup_test {
namespace {

using setup::kAnswer;

struct FieldCase {
  const char* name;
  std::vector<platform::Key> keys;
  std::string answer;
  int redos;
};

std::vector<platform::Key> Typed(std::string_view text) {
  std::vector<platform::Key> keys;
  // Keys are built the same way ScriptedKeyboard::Type builds them, so these lists can be mixed
  // with ExtendedKey entries.
  for (char ch : text) keys.push_back(platform::Key(1, ch));
  return keys;
}

std::vector<platform::Key> Join(std::vector<std::vector<platform::Key>> parts) {
  std::vector<platform::Key> keys;
  for (auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

// Each refusal prints its message on a row of its own, so counting the rows that begin with it
// counts the refusals.
int Redos(const platform::ScreenModel& screen) {
  int count = 0;
  for (int row = 1; row <= platform::ScreenModel::kRows; ++row) {
    if (screen.RowText(row).starts_with("Redo from start")) ++count;
  }
  return count;
}

class ReadFieldCases : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ReadFieldCases, ReturnsTheItem) {
  SetupHarness harness;
  for (const auto& key : GetParam().keys) harness.keyboard.Press(key);
  EXPECT_EQ(setup::ReadField(harness.console, 4, 20, kAnswer), GetParam().answer);
  EXPECT_EQ(Redos(harness.screen), GetParam().redos);
  EXPECT_EQ(harness.keyboard.KeysLeft(), 0u);
}

// In the quote case, "abc"def and "abc"x are both refused, giving 2 redos before "done". An
// unclosed quote takes everything after it, comma and trailing blanks included. Esc and Tab are
// dropped, like the two extended keys.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadFieldCases,
    ::testing::Values(
        FieldCase{"BlanksAround", Typed("   Pip Palace   \r"), "Pip Palace", 0},
        FieldCase{"CommaRefused", Typed("Pips, Inc\r\"Pips, Inc\"\r"), "Pips, Inc", 1},
        FieldCase{"QuotedKeepsBlanks", Typed("  \" a, b \"  \r"), " a, b ", 0},
        FieldCase{"TrailingCommaRefused", Typed("abc,\rabc\r"), "abc", 1},
        FieldCase{"Empty", Typed("\r"), "", 0},
        FieldCase{"OnlyBlanks", Typed("    \r"), "", 0},
        FieldCase{"UnclosedQuoteTakesTheRest", Typed("\"C:\\BBS, main  \r"), "C:\\BBS, main  ", 0},
        FieldCase{"TextAfterClosingQuoteRefused", Typed("\"abc\"def\r\"abc\"x\rdone\r"), "done", 2},
        FieldCase{"EmptyQuotes", Typed("\"\"\r"), "", 0},
        FieldCase{"BackspaceErases", Typed("abd\b\bc\r"), "ac", 0},
        FieldCase{"BackspaceOnEmptyLine", Typed("\b\bab\r"), "ab", 0},
        FieldCase{"ExtendedKeysIgnored",
                  Join({Typed("a"), {ExtendedKey(0x4B), ExtendedKey(platform::kScanF7)}, Typed("b\r")}), "ab", 0},
        FieldCase{"ControlKeysIgnored", Typed("a\x1b\tb\r"), "ab", 0},
        FieldCase{"CaseKept", Typed("mIxEd\r"), "mIxEd", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The echo starts exactly at the given column, and the column before it is left alone. Enter moves
// the cursor to column 1 of the next row.
TEST(ReadField, EchoesInTheFieldColourAndEndsTheLine) {
  SetupHarness harness;
  harness.keyboard.Type("abc\r");
  setup::ReadField(harness.console, 5, 30, kAnswer);
  EXPECT_TRUE(harness.Shows(5, 30, "abc", kAnswer));
  EXPECT_EQ(harness.screen.TextAt(5, 29, 1), " ");
  EXPECT_EQ(harness.screen.Row(), 6);
  EXPECT_EQ(harness.screen.Column(), 1);
}

// After a refusal, row 6 is left blank, the message is on row 7, and the new answer is typed on
// row 8, which leaves the cursor on row 9.
TEST(ReadField, RedoFromStartStandsBelowAndTheAnswerIsTypedUnderIt) {
  SetupHarness harness;
  harness.keyboard.Type("a,b\rok\r");
  EXPECT_EQ(setup::ReadField(harness.console, 5, 30, kAnswer), "ok");
  EXPECT_TRUE(harness.Shows(5, 30, "a,b", kAnswer));
  EXPECT_EQ(harness.screen.RowText(6), std::string(80, ' '));
  EXPECT_TRUE(harness.Shows(7, 1, "Redo from start", kAnswer));
  EXPECT_TRUE(harness.Shows(8, 1, "ok", kAnswer));
  EXPECT_EQ(harness.screen.Row(), 9);
}

TEST(ReadField, BackspaceBlanksTheCharacterOnScreen) {
  SetupHarness harness;
  harness.keyboard.Type("abc\b\b\r");
  setup::ReadField(harness.console, 5, 30, kAnswer);
  EXPECT_EQ(harness.screen.TextAt(5, 30, 4), "a   ");
}

// From column 78, "abcd" wraps so that d lands at 6,1. The two backspaces go back across the row
// end, and Z then lands at 5,80, leaving 6,1 blank.
TEST(ReadField, BackspaceReachesBackOverTheRowEnd) {
  SetupHarness harness;
  harness.keyboard.Type("abcd\b\bZ\r");
  EXPECT_EQ(setup::ReadField(harness.console, 5, 78, kAnswer), "abZ");
  EXPECT_EQ(harness.screen.TextAt(5, 78, 3), "abZ");
  EXPECT_EQ(harness.screen.TextAt(6, 1, 1), " ");
}

// Of the 300 characters typed, the returned answer holds only the first 255.
TEST(ReadField, TakesAtMost255Characters) {
  SetupHarness harness;
  harness.keyboard.Type(std::string(300, 'x') + "\r");
  EXPECT_EQ(setup::ReadField(harness.console, 1, 1, kAnswer), std::string(255, 'x'));
}

TEST(ReadField, KeyboardGoneEndsTheWait) {
  SetupHarness harness;
  harness.keyboard.Type("abc");
  EXPECT_THROW(setup::ReadField(harness.console, 1, 1, kAnswer), setup::KeyboardGone);
}

// Ctrl-C stops reading at once, so the three keys after it, "cd\r", are never read.
TEST(ReadField, CtrlCStopsTheSetup) {
  SetupHarness harness;
  harness.keyboard.Type("ab\x03" "cd\r");
  EXPECT_THROW(setup::ReadField(harness.console, 1, 1, kAnswer), setup::SetupInterrupted);
  EXPECT_EQ(harness.keyboard.KeysLeft(), 3u);
}

}  // namespace
}  // namespace setup_test
