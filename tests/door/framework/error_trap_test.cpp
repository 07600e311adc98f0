/*
 * Tests the failure trap and the normal goodbye through DoorHarness, which runs each call and
 * returns its exit status. Trap tests make a temporary directory current, since the trap appends
 * to DPERR.LOG there. They check the log line layout, appending, finding a log whatever its case,
 * the message for each failure number and negative numbers. They also check that an unwritable
 * log, failing sends or lost carrier still end with the line released.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "door/framework/error_trap.hpp"
#include "door/framework/exits.hpp"
#include "support/door_harness.hpp"
#include "support/temp_dir.hpp"

namespace {

using fakes::DoorHarness;
using fakes::Visible;
using testsupport::ChangeDirectory;
using testsupport::TempDir;

TEST(ErrorLogLine, LaysOutTheFieldsWithNumberItems) {
  struct Case {
    int number;
    int line;
    const char* expected;
  };
  // Zero and positive numbers get a blank before them; a negative number's minus sign takes that
  // blank's place, giving ERROR-3 and line-70.
  const Case cases[] = {
      {57, 1234, "Pipstumblers ERROR 57 at line 1234 on 12-10-1993 at 18:30:00\r\n"},
      {-3, -70, "Pipstumblers ERROR-3 at line-70 on 12-10-1993 at 18:30:00\r\n"},
      {0, 0, "Pipstumblers ERROR 0 at line 0 on 12-10-1993 at 18:30:00\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(door::ErrorLogLine("Pipstumblers", c.number, c.line, "12-10-1993", "18:30:00"), c.expected);
  }
}

TEST(ErrorTrap, LogsAppendsAndReportsOnBothSides) {
  TempDir dir;
  ChangeDirectory in(dir.Path());
  for (int run = 0; run < 2; ++run) {
    DoorHarness h;
    // Run 0 logs at 18:30:00 and run 1 one second later, and both lines stay in the log.
    h.clock.now = 18 * 3600 + 30 * 60 + run;
    h.Remote(false);
    h.line->cts = false;  // the trap must not wait for CTS
    const int status = h.Run([&] { door::ErrorTrap(h.door, 53, 1234); });
    EXPECT_EQ(status, door::kStatusAfterTrap);
    // The two blanks after Error and after line are the separator plus the blank sign place.
    const std::string expected =
        "File not found\r\nPlease notify SYSOP: Pgm failure in Pipstumblers\r\nError  53 in line  1234\r\n\r\n"
        "\xAE Closing Door and Returning to your BBS -- Please Wait \xAF\r\n";
    EXPECT_EQ(Visible(h.Sent()), Visible(expected));
    // The trap raises DTR before releasing the line; ReturnToBbs below does the same two steps in
    // the other order.
    EXPECT_EQ(h.line->events, (std::vector<std::string>{"dtr", "release"}));
  }
  EXPECT_EQ(dir.Read("DPERR.LOG"),
            "Pipstumblers ERROR 53 at line 1234 on 12-10-1993 at 18:30:00\r\n"
            "Pipstumblers ERROR 53 at line 1234 on 12-10-1993 at 18:30:01\r\n");
}

TEST(ErrorTrap, FindsAnExistingLogWhateverItsCase) {
  TempDir dir;
  ChangeDirectory in(dir.Path());
  // A lower-case log that is already there is appended to, and no upper-case one is made.
  dir.Write("dperr.log", "old\r\n");
  DoorHarness h;
  h.Local();
  h.Run([&] { door::ErrorTrap(h.door, 70, 5); });
  EXPECT_EQ(dir.Read("dperr.log").substr(0, 5), "old\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "DPERR.LOG"));
}

TEST(ErrorTrap, MessagesByFailureNumber) {
  struct Case {
    int number;
    const char* message;
  };
  const Case cases[] = {{53, "File not found"},
                        {57, "Comm Port I/O Error"},
                        {64, "Bad file name specified"},
                        {70, "Permission denied"},
                        {62, ""}};
  // 62 has no message of its own, so row 1 starts with the notify line instead.
  for (const Case& c : cases) {
    TempDir dir;
    ChangeDirectory in(dir.Path());
    DoorHarness h;
    h.Local();
    h.Run([&] { door::ErrorTrap(h.door, c.number, 9); });
    const std::string first = std::string(c.message).empty() ? "Please notify SYSOP: Pgm failure in Pipstumblers"
                                                              : std::string(c.message);
    EXPECT_EQ(h.screen.TextAt(1, 1, static_cast<int>(first.size())), first) << c.number;
  }
}

TEST(ErrorTrap, NegativeNumbersShowTheirSignInTheSignPlace) {
  TempDir dir;
  ChangeDirectory in(dir.Path());
  DoorHarness h;
  h.Local();
  h.Run([&] { door::ErrorTrap(h.door, -5, -12); });
  EXPECT_EQ(h.screen.TextAt(2, 1, 20), "Error -5 in line -12");
  EXPECT_EQ(dir.Read("DPERR.LOG").substr(0, 35), "Pipstumblers ERROR-5 at line-12 on ");
}

TEST(ErrorTrap, ALogThatCannotBeWrittenStillEndsWithTheLineUp) {
  TempDir dir;
  std::filesystem::create_directory(dir / "DPERR.LOG");  // a directory where the log should be
  ChangeDirectory in(dir.Path());
  DoorHarness h;
  h.Remote(false);
  // Even with the log unwritable, the trap reports, releases the line and raises DTR.
  EXPECT_EQ(h.Run([&] { door::ErrorTrap(h.door, 57, 1); }), door::kStatusAfterTrap);
  EXPECT_NE(h.Sent().find("Comm Port I/O Error"), std::string::npos);
  EXPECT_TRUE(h.line->released);
  EXPECT_TRUE(h.line->dtrRaised);
}

TEST(ErrorTrap, ADeadLineInsideTheTrapSkipsTheMessagesWithoutReentering) {
  TempDir dir;
  ChangeDirectory in(dir.Path());
  DoorHarness h;
  h.Remote(false);
  // Every send fails, but the DTR and release steps still happen in order.
  h.line->failSends = true;
  EXPECT_EQ(h.Run([&] { door::ErrorTrap(h.door, 57, 77); }), door::kStatusAfterTrap);
  EXPECT_EQ(h.line->events, (std::vector<std::string>{"dtr", "release"}));
  // One log line: the failing writes inside the trap were not trapped again.
  EXPECT_EQ(dir.Read("DPERR.LOG"), "Pipstumblers ERROR 57 at line 77 on 12-10-1993 at 12:00:00\r\n");
}

TEST(ErrorTrap, LostCarrierDuringTheMessagesStillEndsAsAFailure) {
  TempDir dir;
  ChangeDirectory in(dir.Path());
  DoorHarness h;
  h.Remote(false);
  // With carrier already lost, the trap still returns the after-trap status and releases the line.
  h.line->carrier = false;
  EXPECT_EQ(h.Run([&] { door::ErrorTrap(h.door, 53, 1); }), door::kStatusAfterTrap);
  EXPECT_TRUE(h.line->released);
}

TEST(ReturnToBbs, GoodbyeInFivePiecesThenFilesFirst) {
  DoorHarness h;
  h.Remote(true);
  h.door.term.LinesShown = 21;  // no More prompt may interrupt the goodbye
  EXPECT_EQ(h.Run([&] { door::ReturnToBbs(h.door); }), 0);
  // Five colour changes split the goodbye, which ends with exit status 0.
  const std::string expected =
      "\r\n\x1b[1;37;40m\xAE \x1b[1;34;40mClosing Door and Returning to \x1b[1;31;40mBBS\x1b[1;34;40m ....\x1b[1;37;40m "
      "\xAF\r\n";
  EXPECT_EQ(Visible(h.Sent()), Visible(expected));
  EXPECT_EQ(h.line->events, (std::vector<std::string>{"release", "dtr"}));
}

TEST(ReturnToBbs, LocalModeTouchesNoLine) {
  DoorHarness h;
  h.Local();
  EXPECT_EQ(h.Run([&] { door::ReturnToBbs(h.door); }), 0);
  // The same goodbye text lands on row 2 of the local screen.
  EXPECT_EQ(h.screen.TextAt(2, 1, 42), "\xAE Closing Door and Returning to BBS .... \xAF");
}

}  // namespace
