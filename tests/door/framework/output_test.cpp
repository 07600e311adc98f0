/*
 * Checks the door's output side against both the bytes sent to the caller and the harness's screen
 * model. A remote caller with ANSI gets colour and cursor sequences, one without gets plain text,
 * and local mode sends nothing, while the local screen keeps colours in every mode. Paging rests
 * on PageThreshold and the LinesShown count, which each line raises and the More prompt resets; a
 * pause comes only when the count equals the threshold. Line failures (CTS never raised, a dead
 * device) end the call or throw RuntimeFailure.
 */
#include <gtest/gtest.h>

#include <utility>

#include "door/framework/output.hpp"
#include "support/door_harness.hpp"

namespace {

using door::Colour;
using fakes::DoorHarness;
using fakes::Visible;

TEST(WriteText, ColouredLineReachesCallerAsTheSequenceThenTextThenLineEnd) {
  DoorHarness h;
  h.Remote();
  // Each colour's sequence goes out just before its text.
  door::WriteInColour(h.door, "Round: ", Colour::c15_0);
  door::WriteInColour(h.door, "3", Colour::c12_0);
  door::EndLine(h.door);
  EXPECT_EQ(Visible(h.Sent()), Visible("\x1b[1;37;40mRound: \x1b[1;31;40m3\r\n"));
  EXPECT_EQ(h.screen.TextAt(1, 1, 8), "Round: 3");
  EXPECT_EQ(h.screen.At(1, 1).fg, 15);
  EXPECT_EQ(h.screen.At(1, 8).fg, 12);
  EXPECT_EQ(h.screen.Row(), 2);
  // The line end moves to row 2 and counts one line shown.
  EXPECT_EQ(h.door.term.LinesShown, 1);
}

TEST(WriteText, SameLineLeavesTheLineOpenAndUncounted) {
  DoorHarness h;
  h.Remote();
  h.door.term.PendingText = "Enter";
  // SameLine sends PendingText with no line end, counts no line, and is cleared after this one
  // use.
  h.door.term.SameLine = 1;
  door::WriteText(h.door);
  EXPECT_EQ(h.Sent(), "Enter");
  // Five characters written, so the next column is 6.
  EXPECT_EQ(h.screen.NextColumn(), 6);
  EXPECT_EQ(h.door.term.LinesShown, 0);
  EXPECT_EQ(h.door.term.SameLine, 0);
  EXPECT_TRUE(h.door.term.PendingText.empty());
}

TEST(WriteText, LocalModeSendsNothingAndNeverAsksForCts) {
  DoorHarness h;
  h.Local();
  auto fake = std::make_unique<fakes::FakeLine>(h.clock);
  fake->cts = false;  // would hang or end the call if WaitForCts looked at it
  fakes::FakeLine* line = fake.get();
  h.door.line = std::move(fake);
  door::WriteInColour(h.door, "hello", Colour::c10_0);
  door::MoveCursor(h.door, 4, 4, door::Prefix::Esc);
  door::ClearScreen(h.door);
  EXPECT_TRUE(line->sent.empty());
  // ClearScreen still drew the status bar locally.
  EXPECT_EQ(h.screen.TextAt(24, 2, 5), "SysOp");
}

// ansi is the caller's mode; prefix chooses where MoveCursor takes its escape from.
struct MoveCase {
  bool ansi;
  door::Prefix prefix;
  const char* expected;
};

class MoveCursorBytes : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveCursorBytes, SendsThePositionWithTheChosenPrefix) {
  DoorHarness h;
  h.Remote(GetParam().ansi);
  door::MoveCursor(h.door, 16, 5, GetParam().prefix);
  EXPECT_EQ(Visible(h.Sent()), Visible(GetParam().expected));
  EXPECT_EQ(h.screen.Row(), 16);
  EXPECT_EQ(h.screen.Column(), 5);
  // Cursor moves never count as lines shown.
  EXPECT_EQ(h.door.term.LinesShown, 0);
}

// Without ANSI the EscapePrefix choice is empty, so the sequence goes out without ESC; Prefix::Esc
// sends ESC in both modes.
INSTANTIATE_TEST_SUITE_P(Prefixes, MoveCursorBytes,
                         ::testing::Values(MoveCase{true, door::Prefix::EscapePrefix, "\x1b[16;5H"},
                                           MoveCase{false, door::Prefix::EscapePrefix, "[16;5H"},
                                           MoveCase{false, door::Prefix::Esc, "\x1b[16;5H"},
                                           MoveCase{true, door::Prefix::Esc, "\x1b[16;5H"}));

TEST(ClearScreen, SendsFormFeedAndDrawsTheStatusBar) {
  for (bool ansi : {true, false}) {
    DoorHarness h;
    h.Remote(ansi);
    door::ClearScreen(h.door);
    // A terminal not built for BBSes ignores the form feed: in ANSI mode the sequence clears it.
    const std::string expected = ansi ? "\f\x1b[2J\x1b[H\r\n\x1b[1;33;40m\r\n" : "\f\r\n\r\n";
    EXPECT_EQ(Visible(h.Sent()), Visible(expected)) << "ansi " << ansi;
    EXPECT_EQ(h.screen.TextAt(24, 2, 11), "Jane Caller");
    EXPECT_EQ(h.screen.TextAt(24, 27, 24), "Pipstumblers Version 2.1");
    EXPECT_EQ(h.screen.TextAt(24, 60, 6), "(2400)");
    // Minutes left from the drop file.
    EXPECT_EQ(h.screen.TextAt(24, 76, 4), " 60 ");
    EXPECT_EQ(h.screen.TextAt(25, 2, 12), "[F7]=Chat On");
    EXPECT_EQ(h.screen.TextAt(25, 61, 20), "[F10]=Return to BBS ");
    EXPECT_EQ(h.screen.At(25, 61).fg, 1);
    // Rows 24 and 25 hold the status bar, so the text window ends at row 23.
    EXPECT_EQ(h.screen.WindowBottom(), 23);
    EXPECT_EQ(h.screen.Row(), 1);
    EXPECT_EQ(h.screen.Column(), 1);
  }
}

TEST(SetColour, EmptyTextSendsOnlyTheSequenceAndAPendingMoveIsReplaced) {
  DoorHarness h;
  h.Remote();
  h.door.term.PendingControl = "\x1b[9;9H";
  // With no text only the sequence is sent, and a waiting cursor move is dropped instead of sent.
  door::SetColour(h.door, Colour::c6_0);
  EXPECT_EQ(Visible(h.Sent()), Visible("\x1b[0;33;40m"));
  EXPECT_TRUE(h.door.term.PendingControl.empty());
}

TEST(SetColour, PlainCallerGetsTextWithoutSequences) {
  DoorHarness h;
  h.Remote(false);
  door::WriteInColour(h.door, "abc", Colour::c9_0);
  EXPECT_EQ(h.Sent(), "abc");
  // No sequences reach the caller, but the local screen keeps colour 9.
  EXPECT_EQ(h.screen.At(1, 1).fg, 9);
}

TEST(AnsiOn, FillsEverySelectionAndAnsiOffEmptiesThem) {
  DoorHarness h;
  door::AnsiOn(h.door);
  // The sequences in selection order without their ESC, which the check adds.
  const char* expected[] = {"[0;31;40m", "[0;33;40m", "[0;37;40m", "[1;34;40m",
                            "[1;32;40m", "[1;31;40m", "[1;33;40m", "[1;37;40m"};
  for (std::size_t i = 0; i < door::kColourCount; ++i) {
    EXPECT_EQ(h.door.term.ColourStrings[i], std::string("\x1b") + expected[i]);
  }
  EXPECT_EQ(h.door.term.EscapePrefix, "\x1b");
  door::AnsiOff(h.door);
  for (const auto& sequence : h.door.term.ColourStrings) EXPECT_TRUE(sequence.empty());
  EXPECT_TRUE(h.door.term.EscapePrefix.empty());
}

struct ThresholdCase {
  const char* pageLength;
  bool local;
  int threshold;
};

TEST(PageThreshold, FollowsThePageLength) {
  // Remote: page length minus two, so 24 gives 22 and 25 gives 23; short pages give 4 to 2, 3 to 2
  // and 2 to 0. An empty length gives -2, and local mode gives 21.
  const ThresholdCase cases[] = {
      {"24", false, 22}, {"", false, -2}, {"25", false, 23}, {"4", false, 2},
      {"3", false, 2},   {"2", false, 0}, {"24", true, 21},
  };
  for (const auto& c : cases) {
    DoorHarness h;
    if (c.local) {
      h.Local();
    } else {
      h.Remote(true, c.pageLength);
    }
    EXPECT_EQ(door::PageThreshold(h.door), c.threshold) << c.pageLength << " local " << c.local;
  }
}

// Page lengths no screen has: the conversion to a line count must neither overflow nor pause.
TEST(PageThreshold, LengthsNoScreenHasMeanNoPauses) {
  // Anything above 255, zero or below, infinite or not a number gives -2; fractions are cut off,
  // so 255.9 gives 253 and 24.9 gives 22.
  const std::pair<const char*, int> cases[] = {
      {"1e10", -2},        {"-2147483647", -2}, {"2147483649", -2}, {"1e308", -2}, {"1e999", -2},
      {"-1e308", -2},      {"inf", -2},         {"nan", -2},        {"-24", -2},   {"256", -2},
      {"255", 253},        {"255.9", 253},      {"24.9", 22},       {"0", -2},     {"-0.5", -2},
  };
  for (const auto& [pageLength, threshold] : cases) {
    DoorHarness h;
    h.Remote(true, pageLength);
    EXPECT_EQ(door::PageThreshold(h.door), threshold) << pageLength;
  }
  for (const char* pageLength : {"1e10", "-2147483647"}) {
    DoorHarness h;
    h.Remote(false, pageLength);
    // With a threshold of -2 the count never equals it, so 300 lines pass without a pause.
    for (int i = 0; i < 300; ++i) door::WriteLine(h.door, "x");
    EXPECT_EQ(h.Sent().find("More:"), std::string::npos) << pageLength;
    EXPECT_EQ(h.door.term.LinesShown, 300) << pageLength;
  }
}

TEST(WriteText, PausesWhenTheCountMeetsTheThresholdExactly) {
  DoorHarness h;
  h.Remote(false, "24");
  h.line->Type("\r");
  // 21 lines leave the count one short of 22; the 22nd line meets it and pauses.
  for (int i = 0; i < 21; ++i) door::WriteLine(h.door, "x");
  EXPECT_EQ(h.Sent().find("More:"), std::string::npos);
  door::WriteLine(h.door, "x");
  EXPECT_NE(h.Sent().find("More: (Enter) or (C)ontinue, or (N)onstop? "), std::string::npos);
  EXPECT_EQ(h.door.term.LinesShown, 0);
}

TEST(WriteText, CountPastTheThresholdDoesNotPauseAgain) {
  DoorHarness h;
  h.Remote(false, "24");
  // Only an exact match pauses, so a count already past 22 runs on.
  h.door.term.LinesShown = 30;
  for (int i = 0; i < 10; ++i) door::WriteLine(h.door, "x");
  EXPECT_EQ(h.Sent().find("More:"), std::string::npos);
}

TEST(WriteText, ShortPagesDoNotLoopForever) {
  DoorHarness h;
  h.Remote(false, "3");
  h.line->Type("\r\r\r\r");
  for (int i = 0; i < 4; ++i) door::WriteLine(h.door, "x");
  std::size_t prompts = 0;
  for (std::size_t at = 0; (at = h.Sent().find("More:", at)) != std::string::npos; ++at) ++prompts;
  EXPECT_EQ(prompts, 2u);
}

TEST(WaitForCts, ALineThatNeverRaisesCtsEndsLikeALostCarrier) {
  DoorHarness h;
  h.Remote();
  // CTS never rises on this line.
  h.line->cts = false;
  const int status = h.Run([&] {
    door::WriteLine(h.door, "stuck");
    door::FlushCaller(h.door);
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(h.line->released);
  EXPECT_TRUE(h.line->dtrRaised);
  EXPECT_EQ(h.screen.TextAt(5, 21, 39), "Carrier Dropped - Returning to Test BBS");  // (51 - 8) / 2
  // Gives up after about 30 seconds of waiting and ends the call as a carrier loss with status 0.
  EXPECT_LE(h.waiter.waited, 31.0);
}

TEST(SendToCaller, ADeadDeviceIsFailure57) {
  DoorHarness h;
  h.Remote();
  // Every send fails; by the flush at the latest this surfaces as RuntimeFailure 57.
  h.line->failSends = true;
  try {
    door::WriteLine(h.door, "x");
    door::FlushCaller(h.door);
    FAIL() << "no failure";
  } catch (const door::RuntimeFailure& failure) {
    EXPECT_EQ(failure.number, 57);
  }
}

}  // namespace
