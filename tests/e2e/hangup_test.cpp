// A caller who hangs up, a BBS that ends the door with SIGHUP or SIGTERM, and end of input on
// standard input: each ends the built door at once with status 0 and nothing left running.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "support/door_directory.hpp"
#include "support/pty_process.hpp"

namespace {

using testsupport::DoorDirectory;
using testsupport::PtyProcess;

// The three ways a call ends: the terminal's master side closed, or SIGHUP or SIGTERM sent to the
// door.
enum class Ending { CloseLine, Hangup, Terminate };

class CallerGoes : public ::testing::TestWithParam<Ending> {};

// Waiting for the first prompt puts the door past start-up before the call ends.
TEST_P(CallerGoes, DoorEndsWithinASecondWithStatusZero) {
  DoorDirectory door;
  PtyProcess call({PIPTUM_BINARY, "--stdio", door.ConfigPath()}, door.Path());
  ASSERT_TRUE(call.ReadUntil("to continue...", 10)) << call.Transcript();
  // Timing starts once the door is waiting, so start-up does not count against the second.
  const auto start = std::chrono::steady_clock::now();
  switch (GetParam()) {
    case Ending::CloseLine: call.CloseMaster(); break;
    case Ending::Hangup: call.Kill(SIGHUP); break;
    case Ending::Terminate: call.Kill(SIGTERM); break;
  }
  // WaitExit gives no status if the door is still running after one second.
  const auto status = call.WaitExit(1.0);
  ASSERT_TRUE(status) << "still running a second later";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(status->signalled) << "killed by signal " << status->code;
  EXPECT_EQ(status->code, 0);
  // kill with signal 0 fails once the process has been reaped, because its pid no longer exists.
  EXPECT_EQ(::kill(call.Pid(), 0), -1);  // reaped, nothing left behind
  // The score table is as it was, since no game was played.
  EXPECT_EQ(door.Read("PIPTUM.SCO"), "\"\",0\r\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, CallerGoes, ::testing::Values(Ending::CloseLine, Ending::Hangup, Ending::Terminate));

// Standard input is /dev/null, so the door's first read meets end of input; its output goes to a
// pipe the parent drains.
TEST(StdioEndOfInput, EndsTheCallInsteadOfSpinning) {
  DoorDirectory door;
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int none = ::open("/dev/null", O_RDONLY);
    ::dup2(none, 0);
    ::dup2(output[1], 1);
    ::close(output[0]);
    // Exit codes 126 and 127 mark a failed chdir or exec in the child, apart from the door's own
    // statuses.
    if (::chdir(door.Path().c_str()) != 0) _exit(126);
    ::execl(PIPTUM_BINARY, PIPTUM_BINARY, "--stdio", door.ConfigPath().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(output[1]);
  std::string sent;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(output[0], buffer, sizeof buffer)) > 0) sent.append(buffer, static_cast<std::size_t>(got));
  ::close(output[0]);
  int raw = 0;
  // Timed from the end of the output; waitpid reaps the child.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  // The form feed of the first screen went out before the next step noticed the end of input.
  EXPECT_EQ(sent.substr(0, 1), "\f");
}

// A configuration that does not exist must make the door write error 53 to DPERR.LOG and exit
// non-zero without a signal.
TEST(BadCommandLine, MissingConfigurationEndsThroughTheTrapWithNonZeroStatus) {
  DoorDirectory door;
  PtyProcess call({PIPTUM_BINARY, "--stdio", "NOSUCH.CFG"}, door.Path());
  const auto status = call.WaitExit(5);
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->signalled);
  EXPECT_NE(status->code, 0);
  EXPECT_NE(door.Read("DPERR.LOG").find("Pipstumblers ERROR 53 at line"), std::string::npos);
}

// With no arguments at all the door logs error 64.
TEST(BadCommandLine, EmptyCommandLineEndsWithNonZeroStatus) {
  DoorDirectory door;
  PtyProcess call({PIPTUM_BINARY}, door.Path());
  const auto status = call.WaitExit(5);
  ASSERT_TRUE(status);
  EXPECT_NE(status->code, 0);
  EXPECT_NE(door.Read("DPERR.LOG").find("ERROR 64"), std::string::npos);
}

}  // namespace
