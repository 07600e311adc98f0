/*
 * Runs the monitor client, RunMonitor, in a child process on a pseudo-terminal, while the test
 * plays the doors and the sysop. Each FakeDoor has a MonitorServer listening in the shared monitor
 * directory, along with a ScreenModel and a NodeStatus that PumpUntil publishes every round. The
 * same loop collects the keys the monitor forwards to each door, and it feeds the child's output
 * through a UTF-8 reader into a terminal emulator, where tests read text, colours and cursor. Type
 * sends keys by writing to the pty master, and WaitExit collects the exit status.
 */
#include "platform/monitor_client.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/monitor_server.hpp"
#include "platform/utf8.hpp"
#include "support/child_process.hpp"
#include "support/fd_io.hpp"
#include "support/pty_pair.hpp"
#include "support/temp_dir.hpp"
#include "support/vterm_screen.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// F7 as a door receives it: NUL, then the F7 scan code.
const Key kF7{'\0', static_cast<char>(kScanF7)};

// A running door as monitors see it: its server, the screen it publishes, its status, and the
// console keys that reached it.
struct FakeDoor {
  FakeDoor(Waiter& waiter, const fs::path& directory, const std::string& node, const std::string& caller)
      : server(waiter, (directory / kMonitorDirectory).string()), status{node, caller, "42", "menu"} {
    // Foreground 14 on background 1 in the top row and 1 on 7 at row 24, column 2, then the cursor
    // is parked at row 3, column 1, so a test can tell when the whole screen has arrived.
    screen.SetColour(14, 1);
    screen.Write("Node " + node + " screen for " + caller + " \xdb");
    screen.SetColour(1, 7);
    screen.MoveCursor(24, 2);
    screen.Write(caller + " on the bar");
    screen.MoveCursor(3, 1);
    // A door that cannot listen throws, ending the test before any monitor starts.
    if (!server.Listen(node)) throw std::runtime_error("the door cannot listen");
  }

  MonitorServer server;
  ScreenModel screen;
  NodeStatus status;
  std::vector<Key> keys;
  // Set once End has been sent; PumpUntil then stops publishing for that door.
  bool ended = false;
};

// The monitor runs in a child on a pseudo-terminal; the test is the doors and the sysop.
class MonitorClientTest : public testing::Test {
 protected:
  // A monitor still running with no exit status collected is killed and reaped, so no child
  // outlives the test.
  ~MonitorClientTest() override {
    if (child_ > 0 && !exit_) {
      ::kill(child_, SIGKILL);
      testsupport::WaitChild(child_);
    }
  }

  FakeDoor& AddDoor(const std::string& node, const std::string& caller) {
    doors_.push_back(std::make_unique<FakeDoor>(waiter_, home_.Path(), node, caller));
    return *doors_.back();
  }

  void StartMonitor(const std::string& directory) {
    child_ = testsupport::StartChild([this, directory] {
      ::setenv("LC_ALL", "C.UTF-8", 1);
      // The slave is opened inside the child and used for both input and output; O_NOCTTY keeps it
      // from becoming the child's controlling terminal.
      const int terminal = ::open(pty_.SlavePath().c_str(), O_RDWR | O_NOCTTY);
      return RunMonitor(directory, terminal, terminal);
    });
  }
  void StartMonitor() { StartMonitor(home_.Path().string()); }

  // Keeps the doors publishing and the terminal up to date until `done` holds.
  bool PumpUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto start = Clock::now();
    for (;;) {
      for (const auto& door : doors_) {
        // Republished every round, so a change to a door's screen or status reaches the monitor
        // within one round.
        if (!door->ended) door->server.Publish(door->screen, door->status);
      }
      // Waits at most 20 ms on the pty master, which also paces the loop.
      waiter_.Wait({pty_.Master()}, 0.02);
      for (const auto& door : doors_) {
        while (auto key = door->server.ReadKey()) door->keys.push_back(*key);
      }
      // Reads without waiting, so whatever the child wrote is in the emulator before done is
      // checked.
      const testsupport::ReadResult output = testsupport::ReadAvailable(pty_.Master(), 0);
      terminal_.Feed(utf8_.Feed(output.bytes));
      if (done()) return true;
      // Gives up after the given seconds, 10 by default, and returns false so the caller's
      // assertion can print the screen.
      if (std::chrono::duration<double>(Clock::now() - start).count() > seconds) return false;
    }
  }
  bool PumpUntilShown(const std::string& text) {
    return PumpUntil([&] { return Shows(text); });
  }
  bool Shows(const std::string& text) const { return terminal_.Text().find(text) != std::string::npos; }

  // The monitor's exit status once it has ended, the doors kept going meanwhile.
  std::optional<int> WaitExit() {
    PumpUntil([this] {
      int status = 0;
      if (::waitpid(child_, &status, WNOHANG) != child_) return false;
      // A normal exit gives its status, and a kill by signal gives 128 plus the signal number; for
      // example, SIGKILL, 9, gives 137.
      exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    });
    // What it wrote last may still be on its way.
    for (;;) {
      const testsupport::ReadResult output = testsupport::ReadAvailable(pty_.Master(), 0.2);
      terminal_.Feed(utf8_.Feed(output.bytes));
      // Stops at the end of output or at the first 0.2 s read that brings nothing.
      if (output.ended || output.bytes.empty()) break;
    }
    return exit_;
  }

  void Type(const std::string& bytes) { pty_.Write(bytes); }

  testsupport::TempDir home_;
  PollWaiter waiter_;
  testsupport::PtyPair pty_;
  testsupport::VtermScreen terminal_;
  Utf8Reader utf8_;
  std::vector<std::unique_ptr<FakeDoor>> doors_;
  // Holds -1 until StartMonitor; exit_ stays empty until WaitExit collects a status.
  pid_t child_ = -1;
  std::optional<int> exit_;
};

TEST_F(MonitorClientTest, ALoneNodeIsShownAsTheConsoleShowsItAndTakesTheSysopsKeys) {
  FakeDoor& door = AddDoor("1", "Joe Caller");
  StartMonitor();
  // The whole screen has come once the cursor stands where the door left it.
  ASSERT_TRUE(PumpUntil([this] {
    return Shows("Node 1 screen for Joe Caller") && Shows("on the bar") && terminal_.CursorRow() == 3;
  })) << terminal_.Text();
  EXPECT_EQ(terminal_.TextAt(1, 1, 30), "Node 1 screen for Joe Caller \xdb");
  EXPECT_EQ(terminal_.PcForeground(1, 1), 14);
  EXPECT_EQ(terminal_.PcBackground(1, 1), 1);
  EXPECT_EQ(terminal_.TextAt(24, 2, 21), "Joe Caller on the bar");
  EXPECT_EQ(terminal_.PcForeground(24, 2), 1);
  EXPECT_EQ(terminal_.PcBackground(24, 2), 7);
  EXPECT_EQ(terminal_.CursorRow(), 3);
  EXPECT_EQ(terminal_.CursorColumn(), 1);

  Type("x");
  Type("\x1b[18~");  // F7 as the terminal sends it
  // The plain key and the terminal's F7 sequence both reach the door as PC keys, with F7 as the
  // NUL-and-scan-code pair.
  ASSERT_TRUE(PumpUntil([&] { return door.keys.size() >= 2; }));
  EXPECT_EQ(door.keys, (std::vector<Key>{"x", kF7}));

  door.screen.Write("Round 3");
  ASSERT_TRUE(PumpUntilShown("Round 3")) << terminal_.Text();

  Type("\x1d");  // Ctrl+] leaves without a word to the door
  EXPECT_EQ(WaitExit(), 0);
  // Ctrl+] itself never reaches the door, and the monitor's connection to the server is gone.
  EXPECT_EQ(door.keys, (std::vector<Key>{"x", kF7}));
  EXPECT_EQ(door.server.MonitorCount(), 0u);
}

TEST_F(MonitorClientTest, TheEndOfTheCallIsShownWithItsReason) {
  FakeDoor& door = AddDoor("1", "Joe Caller");
  StartMonitor();
  ASSERT_TRUE(PumpUntilShown("Node 1 screen"));
  // After End the door stops publishing; the monitor keeps its last screen and adds the reason.
  door.server.End("Carrier Dropped");
  door.ended = true;
  ASSERT_TRUE(PumpUntilShown("Node 1: the call ended (Carrier Dropped). Press a key.")) << terminal_.Text();
  EXPECT_TRUE(Shows("Node 1 screen")) << "the last screen stays in sight";
  // waitpid with WNOHANG returns 0 while the child runs, so a false result after 0.3 s means the
  // monitor is still waiting for a key.
  EXPECT_FALSE(PumpUntil([this] { return ::waitpid(child_, nullptr, WNOHANG) != 0; }, 0.3))
      << "the sysop reads the reason first";
  Type("k");
  EXPECT_EQ(WaitExit(), 0);
}

TEST_F(MonitorClientTest, SeveralNodesAreListedAndTheSysopGoesFromOneToAnother) {
  FakeDoor& first = AddDoor("1", "Joe Caller");
  FakeDoor& second = AddDoor("2", "Ann Other");
  second.status.minutesLeft = "17";
  second.status.activity = "round 3";
  StartMonitor();
  ASSERT_TRUE(PumpUntil([this] { return Shows("Joe Caller") && Shows("Ann Other"); })) << terminal_.Text();
  // In node order, each with the key that picks it, who is on, the minutes left and the activity.
  for (const auto& [row, fields] : std::vector<std::pair<int, std::vector<std::string>>>{
           {5, {"1", "Joe Caller", "42", "menu"}}, {6, {"2", "Ann Other", "17", "round 3"}}}) {
    std::size_t at = 0;
    for (const std::string& field : fields) {
      // Each field is searched for from where the previous one was found, which checks that they
      // appear in this order along the row.
      at = terminal_.RowText(row).find(field, at);
      ASSERT_NE(at, std::string::npos) << field << "\n" << terminal_.Text();
    }
  }

  // With more than one node, the list waits for a node's key; 2 opens node 2's screen, and typed
  // keys then go to that node only.
  Type("2");
  ASSERT_TRUE(PumpUntilShown("Node 2 screen for Ann Other")) << terminal_.Text();
  Type("y");
  ASSERT_TRUE(PumpUntil([&] { return !second.keys.empty(); }));
  EXPECT_EQ(second.keys, std::vector<Key>{"y"});
  EXPECT_TRUE(first.keys.empty());

  // Here Ctrl+] returns to the list instead of ending the monitor, as it did with a lone node.
  Type("\x1d");
  ASSERT_TRUE(PumpUntil([this] { return Shows("Joe Caller") && Shows("Ann Other") && !Shows("screen for"); }))
      << terminal_.Text();
  Type("1");
  ASSERT_TRUE(PumpUntilShown("Node 1 screen for Joe Caller")) << terminal_.Text();
  first.server.End("Time Expired");
  first.ended = true;
  ASSERT_TRUE(PumpUntilShown("Node 1: the call ended (Time Expired)")) << terminal_.Text();
  // After the sysop acknowledges an ended call, the list shows only the node still running.
  Type(" ");
  ASSERT_TRUE(PumpUntil([this] { return Shows("Ann Other") && !Shows("Joe Caller"); })) << terminal_.Text();
  // q at the list ends the monitor with status 0.
  Type("q");
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_EQ(second.keys, std::vector<Key>{"y"});
  EXPECT_TRUE(first.keys.empty());
}

TEST_F(MonitorClientTest, WithNoNodeRunningItSaysSoAndEndsWithStatusOne) {
  // A stale socket left by a door that died is no running node.
  fs::create_directories(home_ / "stale" / kMonitorDirectory);
  {
    // Bind creates the socket file, and closing without listen leaves it with nobody accepting,
    // like the socket of a door that died.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (home_ / "stale" / kMonitorDirectory / "node1.sock").string();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  fs::create_directories(home_ / "empty");
  const struct {
    std::string directory;
    std::string says;
  } cases[] = {
      {(home_ / "stale").string(), "No node is running in " + (home_ / "stale").string() + "."},
      {(home_ / "empty").string(), "No node is running in " + (home_ / "empty").string() + "."},
      {(home_ / "missing").string(), "Cannot enter " + (home_ / "missing").string()},
  };
  for (const auto& c : cases) {
    // Cleared so that a monitor which does not end this time is not taken for the last one's exit,
    // and the destructor still kills it.
    exit_.reset();
    StartMonitor(c.directory);
    EXPECT_EQ(WaitExit(), 1) << c.directory;
    EXPECT_TRUE(Shows(c.says)) << terminal_.Text();
    // Clearing the emulator and homing the cursor keeps the next case's message from matching this
    // one's text.
    terminal_.Feed("\x1b[2J\x1b[H");
  }
}

}  // namespace
}  // namespace platform
