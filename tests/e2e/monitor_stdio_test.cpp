// A caller on piptum --stdio while monitors misbehave: a monitor killed or stopped mid-game, a
// monitor of another user. The caller's game never notices.
#include <poll.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"
#include "support/door_directory.hpp"
#include "support/pty_process.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::PtyProcess;

// Seconds to wait for prompts, the socket and exits.
constexpr double kPatience = 15;
// Far above what a key's echo takes, far below what a door blocked on a monitor would take.
constexpr double kPromptEcho = 1.0;

// Polls every 20 ms until the path exists, even as a dangling link, or kPatience runs out.
bool Appears(const fs::path& path) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
  while (!fs::exists(fs::symlink_status(path))) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The node 1 monitor socket the door makes under .piptum in its directory.
fs::path SocketOf(const testsupport::DoorDirectory& door) { return fs::path(door.Path()) / ".piptum" / "node1.sock"; }

// The caller at the door's terminal: every key typed must come back at once.
struct Caller {
  // echoes holds, for each key, the seconds from writing it to seeing it come back.
  PtyProcess& door;
  std::vector<double> echoes;

  // Types a printable key and waits for its echo.
  bool Key(char key) {
    // Only output after this point counts as the echo.
    const std::size_t seen = door.Transcript().size();
    const auto start = std::chrono::steady_clock::now();
    door.Write(std::string(1, key));
    const bool echoed = door.ReadUntil(
        [&](std::string_view transcript) { return transcript.find(key, seen) != std::string_view::npos; }, kPatience);
    // Recorded even when no echo came, then at about kPatience.
    echoes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return echoed;
  }
  // Enter, then the next question.
  bool Enter(std::string_view next) {
    door.Write("\r");
    return door.ReadUntil(next, kPatience);
  }
};

TEST(MonitorStdio, AMonitorKilledOrStoppedMidGameNeverHoldsUpTheCaller) {
  testsupport::DoorDirectory door;
  // Node 1, so the door listens on node1.sock.
  PtyProcess call({PIPTUM_BINARY, "--stdio", "--node", "1", door.ConfigPath()}, door.Path());
  ASSERT_TRUE(call.ReadUntil("to continue...", kPatience)) << call.Transcript();
  // The monitors start only once the socket exists.
  ASSERT_TRUE(Appears(SocketOf(door)));

  // Two real monitors, each attached once it draws the node's status bar.
  const std::map<std::string, std::string> utf8{{"LC_ALL", "C.UTF-8"}};
  PtyProcess stopped({PIPTUM_BINARY, "--monitor", door.Path()}, "", utf8);
  PtyProcess killed({PIPTUM_BINARY, "--monitor", door.Path()}, "", utf8);
  ASSERT_TRUE(stopped.ReadUntil("Jane Caller", kPatience)) << stopped.Transcript();
  ASSERT_TRUE(killed.ReadUntil("Jane Caller", kPatience)) << killed.Transcript();

  Caller caller{call, {}};
  // Three Enters through the opening screens, then menu choice 1 starts a game.
  ASSERT_TRUE(caller.Enter("to continue..."));
  ASSERT_TRUE(caller.Enter("to continue..."));
  ASSERT_TRUE(caller.Enter("Enter your selection ==> "));
  ASSERT_TRUE(caller.Key('1'));
  ASSERT_TRUE(caller.Enter(" in numeric order). "));
  // One monitor is stopped before the first round and stays stopped; the other is killed at round
  // three.
  stopped.Kill(SIGSTOP);
  for (int round = 1; round <= 5; ++round) {
    if (round == 3) killed.Kill(SIGKILL);
    // E at each take-away prompt, then Enter past the round's end screen; after the fifth round
    // comes the scores question.
    ASSERT_TRUE(caller.Key('e')) << "round " << round;
    ASSERT_TRUE(caller.Enter("to continue...")) << "round " << round;
    ASSERT_TRUE(caller.Enter(round < 5 ? " in numeric order). " : "scores (Y/N)? ")) << "round " << round;
  }
  ASSERT_TRUE(caller.Key('y'));
  ASSERT_TRUE(caller.Enter("to continue..."));
  ASSERT_TRUE(caller.Enter("to continue..."));
  call.Write("\r");
  const std::optional<testsupport::ExitStatus> status = call.WaitExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->signalled);
  EXPECT_EQ(status->code, 0);

  EXPECT_NE(call.Transcript().find("total score for this game."), std::string::npos);
  // The slowest echo of the whole game must stay under kPromptEcho.
  EXPECT_LT(*std::max_element(caller.echoes.begin(), caller.echoes.end()), kPromptEcho);
  EXPECT_FALSE(fs::exists(fs::symlink_status(SocketOf(door)))) << "removed even with a monitor stopped";
  // The stopped monitor is killed so it does not outlive the test.
  stopped.Kill(SIGKILL);
}

// Connects as user "nobody" (file-system user still root, to reach the socket); 0 when the door
// closed the connection without sending a byte.
int Intruder(const fs::path& socket) {
  // Only the effective user changes, and setfsuid(0) keeps file access as root; 3, 2 and 4 mark a
  // failed user change, a failed connect and no reply within ten seconds, and 1 means the door
  // sent a byte.
  if (::setresuid(static_cast<uid_t>(-1), 65534, static_cast<uid_t>(-1)) != 0) return 3;
  ::setfsuid(0);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // strncpy leaves the last byte for the terminator, which the zeroed address already holds.
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 2;
  pollfd in{fd, POLLIN, 0};
  char byte;
  if (::poll(&in, 1, 10000) != 1) return 4;
  // recv returning 0 means the door closed the connection with nothing sent.
  return ::recv(fd, &byte, 1, 0) == 0 ? 0 : 1;
}

TEST(MonitorStdio, ARefusedMonitorIsLoggedOnlyWhereTheCallerCannotSeeIt) {
  // Skipped unless running as root.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const struct {
    const char* name;
    bool stderrToFile;
  } cases[] = {{"standard error is the caller's terminal", false}, {"standard error is a log file", true}};
  for (const auto& c : cases) {
    testsupport::DoorDirectory door;
    const std::string log = door.Path() + "/door.log";
    std::vector<std::string> argv = {PIPTUM_BINARY, "--stdio", "--node", "1", door.ConfigPath()};
    // The shell execs the door with standard error sent to the LOG file; $0 and $@ are the door
    // and its arguments.
    if (c.stderrToFile) argv = {"sh", "-c", "exec \"$0\" \"$@\" 2>\"$LOG\"", PIPTUM_BINARY, "--stdio", "--node", "1",
                                door.ConfigPath()};
    PtyProcess call(argv, door.Path(), {{"LOG", log}});
    ASSERT_TRUE(call.ReadUntil("to continue...", kPatience)) << c.name;
    ASSERT_TRUE(Appears(SocketOf(door))) << c.name;

    // Intruder runs through RunInChild and must see the door close the connection without a byte.
    EXPECT_EQ(testsupport::RunInChild([&] { return Intruder(SocketOf(door)); }), 0) << c.name;
    // Two more prompts after the refusal show the call went on.
    call.Write("\r");
    ASSERT_TRUE(call.ReadUntil("to continue...", kPatience)) << c.name << ": the call goes on";
    call.Write("\r");
    ASSERT_TRUE(call.ReadUntil("to continue...", kPatience)) << c.name;
    // The refusal must never reach the caller's screen.
    EXPECT_EQ(call.Transcript().find("refused"), std::string::npos) << c.name;
    call.CloseMaster();
    ASSERT_TRUE(call.WaitExit(kPatience).has_value()) << c.name;
    // With standard error in the file, the refusal is logged there with the intruder's user id.
    if (c.stderrToFile) {
      EXPECT_NE(door.Read("door.log").find("monitor: refused a connection from user 65534"), std::string::npos)
          << door.Read("door.log");
    }
  }
}

// The system calls the door makes for each key typed at the menu, by name, read under strace.
// With `monitorsBlocked` the door cannot make its monitor socket (.piptum is a plain file).
std::vector<std::vector<std::string>> SystemCallsPerKey(bool monitorsBlocked, int keys) {
  testsupport::DoorDirectory door;
  // A plain file named .piptum stands where the door would make its socket directory.
  if (monitorsBlocked) door.dir.Write(".piptum", "in the way");
  const std::string trace = door.Path() + "/trace";
  std::vector<std::vector<std::string>> perKey;
  {
    // strace records only descriptor and network system calls, into the trace file.
    PtyProcess call({"strace", "-o", trace, "-e", "trace=%desc,%network", PIPTUM_BINARY, "--stdio", "--node", "1",
                     door.ConfigPath()},
                    door.Path());
    for (const char* prompt : {"to continue...", "to continue...", "to continue...", "Enter your selection ==> "}) {
      if (!call.ReadUntil(prompt, kPatience)) return perKey;
      // Enter at each opening screen; nothing is sent at the menu yet.
      if (std::string_view(prompt) != "Enter your selection ==> ") call.Write("\r");
    }
    // The socket must exist when monitors can listen and must not when blocked; otherwise the
    // empty result fails the size check.
    if (fs::exists(SocketOf(door)) == monitorsBlocked) return perKey;
    // Each x is a key typed at the menu, waited on until its echo appears.
    for (int key = 0; key < keys; ++key) {
      const std::size_t seen = call.Transcript().size();
      call.Write("x");
      if (!call.ReadUntil([&](std::string_view all) { return all.find('x', seen) != std::string_view::npos; },
                          kPatience)) {
        return perKey;
      }
    }
    // Closing the terminal ends the door and so the trace.
    call.CloseMaster();
    call.WaitExit(kPatience);
  }
  // Each key's calls run from the read that took it to the read of the next.
  std::ifstream in(trace);
  std::vector<std::vector<std::string>> segments(1);
  for (std::string line; std::getline(in, line);) {
    const std::size_t paren = line.find('(');
    // Lines without a call, and strace's exit and signal lines, are skipped.
    if (paren == std::string::npos || line.starts_with("+++") || line.starts_with("---")) continue;
    const std::string name = line.substr(0, paren);
    // A read from descriptor 0 that returned data starts a new segment; reads that met end of
    // input or an error do not.
    if (name == "read" && line.starts_with("read(0, ") && line.find(") = 0") == std::string::npos &&
        line.find("= -1") == std::string::npos) {
      segments.emplace_back();
    }
    segments.back().push_back(name);
  }
  // Three Enters, the menu's answer keys; the last key's segment also holds the hang-up.
  for (int key = 0; key + 1 < keys && 4 + key < static_cast<int>(segments.size()); ++key) {
    perKey.push_back(segments[static_cast<std::size_t>(4 + key)]);
  }
  return perKey;
}

TEST(MonitorStdio, WithNoMonitorAttachedAKeyCostsNoSystemCallForMonitors) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  constexpr int kKeys = 12;
  // The same keys with the socket listening and with it never made.
  const auto listening = SystemCallsPerKey(false, kKeys);
  const auto blocked = SystemCallsPerKey(true, kKeys);
  // Eleven segments: the twelve keys less the last.
  ASSERT_EQ(listening.size(), static_cast<std::size_t>(kKeys - 1));
  ASSERT_EQ(blocked.size(), listening.size());
  for (std::size_t key = 0; key < listening.size(); ++key) {
    std::string calls;
    for (const std::string& name : listening[key]) calls += name + " ";
    // For each key the calls must match whether or not the door listens, and none may be an accept
    // or message call.
    EXPECT_EQ(listening[key], blocked[key]) << "key " << key << ": " << calls;
    for (const char* network : {"accept4", "accept", "recvfrom", "sendto", "recvmsg", "sendmsg"}) {
      EXPECT_EQ(std::count(listening[key].begin(), listening[key].end(), network), 0) << network << ": " << calls;
    }
  }
}

}  // namespace
