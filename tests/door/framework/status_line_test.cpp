/*
 * Checks the call's time limit, the inactivity timeout and the status bar on rows 24 and 25, all
 * driven by the fake clock in DoorHarness. Time passes only when a test moves h.clock.now, and the
 * limit takes effect on the next write. Each test therefore writes at chosen moments and then
 * reads back what went to the caller, what the screen model shows and the events on the fake line.
 * h.Run wraps a call that may end the session and returns its status.
 */
#include <gtest/gtest.h>

#include "door/framework/input.hpp"
#include "door/framework/status_line.hpp"
#include "support/door_harness.hpp"

namespace {

using fakes::DoorHarness;
using fakes::Visible;

// Steps one byte past each match, so overlapping matches are counted too.
int Count(const std::string& haystack, const std::string& needle) {
  int count = 0;
  for (std::size_t at = 0; (at = haystack.find(needle, at)) != std::string::npos; ++at) ++count;
  return count;
}

TEST(TimeLimit, LessThanAMinuteLeftGivesNoWarningAndEndsAtTheFirstWriteAfterTheEnd) {
  DoorHarness h;
  h.Remote(false);
  // Forty seconds is under a minute, so no warning is due.
  h.door.info.EndSeconds = door::SecondsSinceMidnight(h.door) + 40;
  door::WriteLine(h.door, "first");
  EXPECT_EQ(h.Sent(), "first\r\n");
  h.clock.now += 40;
  // A write at exactly the end second is still on time; one second later ends the call.
  door::WriteLine(h.door, "still on time");
  h.clock.now += 1;
  const int status = h.Run([&] { door::WriteLine(h.door, "late"); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(h.Sent().find("remaining"), std::string::npos);
  EXPECT_NE(h.Sent().find("late\r\nTIME LIMIT EXCEEDED!\r"), std::string::npos);
  EXPECT_EQ(h.Sent().back(), '\r');  // the notice ends with CR alone
  EXPECT_EQ(h.line->events, (std::vector<std::string>{"dtr", "release"}));  // register first
}

TEST(TimeLimit, TwoAndAHalfMinutesWarnsTwoOneZeroOnceEachThenEnds) {
  DoorHarness h;
  h.Remote(false);
  // 150 seconds left: the warnings for 2, 1 and 0 minutes each appear once and in that order,
  // followed by the notice.
  h.door.info.EndSeconds = door::SecondsSinceMidnight(h.door) + 150;
  int status = -1;
  // The loop keeps going while status is negative, writing every 5 seconds for at most 160
  // seconds, 10 past the end.
  for (int second = 0; second <= 160 && status < 0; second += 5) {
    status = h.Run([&] { door::WriteLine(h.door, "tick"); });
    h.clock.now += 5;
  }
  EXPECT_EQ(status, 0);
  const std::string sent = h.Sent();
  for (const char* minutes : {"2", "1", "0"}) {
    // Each warning ends with LF, a bell and CRLF.
    const std::string warning = std::string("** You have ") + minutes + " minutes remaining! **\n\a\r\n";
    EXPECT_EQ(Count(sent, warning), 1) << minutes;
  }
  EXPECT_LT(sent.find("You have 2"), sent.find("You have 1"));
  EXPECT_LT(sent.find("You have 0"), sent.find("TIME LIMIT EXCEEDED!"));
  EXPECT_EQ(h.screen.At(h.screen.Row() - 1, 1).fg, 12);  // the notice in light red
}

TEST(TimeLimit, LocalModeShowsWarningsOnTheScreenOnlyAndRingsNoBell) {
  DoorHarness h;
  h.Local(3);
  auto fake = std::make_unique<fakes::FakeLine>(h.clock);
  fakes::FakeLine* line = fake.get();
  // A fake line is attached even in local mode, so the test can show that nothing at all was sent
  // to it.
  h.door.line = std::move(fake);
  h.clock.now += 30;
  door::WriteLine(h.door, "x");
  // Thirty seconds in, the warning shows on row 2 of the screen, with no bell.
  EXPECT_EQ(h.screen.TextAt(2, 1, 35), "** You have 1 minutes remaining! **");
  EXPECT_EQ(h.screen.Bells(), 0);
  h.clock.now += 200;
  EXPECT_EQ(h.Run([&] { door::WriteLine(h.door, "y"); }), 0);
  EXPECT_TRUE(line->sent.empty());
}

TEST(TimeLimit, ACallAcrossMidnightStillEnds) {
  DoorHarness h;
  h.clock.now = 23 * 3600 + 59 * 60;  // 23:59
  h.Remote(false, "", 10);
  // clock.now is not wrapped to the new day, so the bar's minutes and the end must still come out
  // right across the day boundary.
  h.clock.now += 5 * 60;  // 00:04 the next day
  door::WriteLine(h.door, "after midnight");
  EXPECT_EQ(h.screen.TextAt(24, 76, 3), " 5 ");
  h.clock.now += 6 * 60;
  EXPECT_EQ(h.Run([&] { door::WriteLine(h.door, "too late"); }), 0);
  EXPECT_NE(h.Sent().find("TIME LIMIT EXCEEDED!"), std::string::npos);
}

TEST(ReadInput, InactivityAcrossMidnightStillTimesOut) {
  DoorHarness h;
  h.clock.now = 23 * 3600 + 58 * 60;
  h.Remote(false);
  EXPECT_EQ(h.Run([&] { door::ReadInput(h.door); }), 0);
  // 300 seconds without input ends the call; started at 23:58, the wait runs past midnight and
  // stops about 301 seconds later.
  EXPECT_NEAR(h.clock.now, 23 * 3600 + 58 * 60 + 301, 1);
}

TEST(StatusBar, ClockRedrawsOnlyWhenTheMinuteChanges) {
  DoorHarness h;
  h.Remote(false, "", 45);
  door::DrawStatusBar(h.door);
  EXPECT_EQ(h.screen.TextAt(24, 76, 5), " 45  ");
  h.screen.MoveCursor(3, 7);
  const unsigned long before = h.screen.Version();
  // Within the same minute UpdateClock leaves the screen untouched, as the unchanged Version
  // shows.
  door::UpdateClock(h.door);
  EXPECT_EQ(h.screen.Version(), before);
  // 61 seconds crosses a minute, so the bar is redrawn; afterwards the cursor is back at row 3,
  // column 7 and the window still ends at row 23.
  h.clock.now += 61;
  h.screen.SetColour(10, 0);
  door::UpdateClock(h.door);
  EXPECT_EQ(h.screen.TextAt(24, 76, 5), " 43  ");
  EXPECT_EQ(h.screen.Row(), 3);
  EXPECT_EQ(h.screen.Column(), 7);
  EXPECT_EQ(h.screen.Foreground(), 14);  // the text about to be written shows in yellow
  EXPECT_EQ(h.screen.WindowBottom(), 23);
}

TEST(StatusBar, ALongNamePushesTheTitle) {
  DoorHarness h;
  h.Remote(false);
  // A 30-character name fills columns 2 to 31 of row 24.
  h.door.info.CallerName = std::string(30, 'n');
  door::DrawStatusBar(h.door);
  EXPECT_EQ(h.screen.TextAt(24, 2, 30), std::string(30, 'n'));
  EXPECT_EQ(h.screen.TextAt(24, 33, 12), "Pipstumblers");  // cursor column after the name + 1
}

TEST(StatusBar, OutputScrollsUnderTheBarWithoutTouchingIt) {
  DoorHarness h;
  h.Remote(false);
  door::ClearScreen(h.door);
  // Both bar rows are captured after the clear and must match after 40 lines scroll through the
  // window.
  const std::string bar24 = h.screen.RowText(24);
  const std::string bar25 = h.screen.RowText(25);
  h.door.term.NonStop = 1;
  for (int i = 0; i < 40; ++i) door::WriteLine(h.door, "line " + std::to_string(i));
  EXPECT_EQ(h.screen.RowText(24), bar24);
  EXPECT_EQ(h.screen.RowText(25), bar25);
  // The last line sits on row 22 because each WriteLine leaves the cursor on the next row, the
  // window's bottom row 23.
  EXPECT_EQ(h.screen.TextAt(22, 1, 7), "line 39");
}

}  // namespace
