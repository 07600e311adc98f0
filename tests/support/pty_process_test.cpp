/*
 * Runs real programs under PtyProcess and checks what a caller would see: each test starts a child
 * on a fresh pseudo-terminal, drives it from the master side with Write and ReadUntil, then checks
 * the transcript, the exit status or the process table. Screen output is checked through
 * VtermScreen, so escape sequences are judged by where they land, not by their bytes. ReadUntil
 * with text moves a search mark forward, so within one test the expected texts must be asked for
 * in output order.
 */
#include "support/pty_process.hpp"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "support/vterm_screen.hpp"

namespace testsupport {
namespace {

TEST(PtyProcess, OutputReachesTheScreenAtItsPlace) {
  // The backslashes reach printf as text, and printf turns each \033 into ESC: move to row 5
  // column 10, then bold yellow.
  PtyProcess process({"printf", "\\033[5;10H\\033[1;33mHello\\033[0m"});
  const auto status = process.WaitExit(10);
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->signalled);
  EXPECT_EQ(status->code, 0);
  VtermScreen screen;
  screen.Feed(process.Transcript());
  EXPECT_EQ(screen.TextAt(5, 10, 5), "Hello");
  // Yellow is ANSI 3, raised by bold to 11; as a PC number that is 8 | 6 = 14.
  EXPECT_EQ(screen.CellForeground(5, 10), 11);
  EXPECT_EQ(screen.PcForeground(5, 10), 14);
  EXPECT_EQ(screen.CursorRow(), 5);
  // Five characters written from column 10 leave the cursor at column 15.
  EXPECT_EQ(screen.CursorColumn(), 15);
}

TEST(PtyProcess, TypedLineReachesTheProgram) {
  // stty size prints rows then columns, so "25 80" shows the terminal got its 80x25 size.
  PtyProcess process({"/bin/sh", "-c", "stty size; read answer; echo \"got:$answer\"; exit 3"});
  ASSERT_TRUE(process.ReadUntil("25 80", 10)) << process.Transcript();
  // A carriage return, as from a caller's Enter key; the terminal's default input mode turns it
  // into the newline that read waits for.
  process.Write("abc\r");
  EXPECT_TRUE(process.ReadUntil("got:abc", 10)) << process.Transcript();
  const auto status = process.WaitExit(10);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 3);
  // The terminal was cooked: the typed line was echoed before the answer.
  EXPECT_LT(process.Transcript().find("abc\r\n"), process.Transcript().find("got:abc"));
}

TEST(PtyProcess, RunsInTheDirectoryWithTheEnvironmentGiven) {
  // Canonical, so the expected text does not depend on symbolic links in the temporary path.
  const std::string directory = std::filesystem::canonical(std::filesystem::temp_directory_path());
  PtyProcess process({"/bin/sh", "-c", "echo \"[$(pwd)|$PIPTUM_NODE]\""}, directory, {{"PIPTUM_NODE", "7"}});
  EXPECT_TRUE(process.ReadUntil("[" + directory + "|7]", 10)) << process.Transcript();
}

TEST(PtyProcess, ReadUntilTextMovesPastEachFind) {
  PtyProcess process({"/bin/sh", "-c", "echo one; echo two"});
  // "o" is first found inside "one", so the mark moves past it; "one" then lies before the mark
  // and must not be found again.
  EXPECT_TRUE(process.ReadUntil("o", 10));
  EXPECT_TRUE(process.ReadUntil("two", 10));
  EXPECT_FALSE(process.ReadUntil("one", 0.3));
}

TEST(PtyProcess, HangUpAndSignalsEndTheProgram) {
  struct Ending {
    const char* name;
    bool hangUp;
    int signal;
  };
  const Ending endings[] = {{"hang-up", true, SIGHUP}, {"terminate", false, SIGTERM}};
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    PtyProcess process({"sleep", "30"});
    // A short wait that must return nothing, proving the program still runs before it is ended.
    EXPECT_FALSE(process.WaitExit(0.1).has_value());
    if (ending.hangUp) {
      process.CloseMaster();
    } else {
      process.Kill(ending.signal);
    }
    const auto status = process.WaitExit(10);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->signalled);
    // A hang-up also ends the program by a signal, SIGHUP, so both cases expect the signal number.
    EXPECT_EQ(status->code, ending.signal);
  }
}

TEST(PtyProcess, DestructorEndsARunningProgram) {
  pid_t pid = 0;
  {
    PtyProcess process({"sleep", "30"});
    pid = process.Pid();
    // Signal 0 sends nothing; it only checks that the process exists.
    ASSERT_EQ(::kill(pid, 0), 0);
  }
  // Even an unreaped child would still answer kill(pid, 0), so ESRCH shows the destructor both
  // killed and reaped it.
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(PtyProcess, MissingProgramIsReported) {
  EXPECT_THROW(PtyProcess({"/nonexistent/piptum"}), std::runtime_error);
  EXPECT_THROW(PtyProcess({"true"}, "/nonexistent/directory"), std::runtime_error);
}

}  // namespace
}  // namespace testsupport
