/*
 * Exercises MonitorServer, which serves a node's screen and status over a Unix socket, by playing
 * its clients with TestMonitor over real sockets. Each test builds a server on the fixture's
 * PollWaiter, calls Listen in a temporary directory, publishes screens and status, and calls Pump
 * so the waiter lets the server accept, read and write. Without a Pump the server sees no
 * connections or bytes. The tests cover what a monitor gets on connecting and afterwards, key
 * order, dropping misbehaving or non-reading monitors, socket permissions and removal on End,
 * destruction or a fatal signal, and refusing bad directories, node names and other users.
 */
#include "platform/monitor_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Uses the monotonic clock, so the timeouts built on it are not disturbed if the wall clock is
// changed.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte fewer than sun_path holds, so the zero from value-initialisation
  // always ends the path, even when a long path is cut short.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// A monitor as the test plays it: connects, sends raw bytes, decodes what the door sends.
class TestMonitor {
 public:
  // Close-on-exec keeps the socket out of programs started with exec. A failed connect is only
  // recorded in connected_ and is not thrown, and a failed socket() leaves fd_ at -1, so connect
  // fails as well.
  explicit TestMonitor(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const sockaddr_un address = AddressOf(path);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~TestMonitor() { ::close(fd_); }
  TestMonitor(const TestMonitor&) = delete;
  TestMonitor& operator=(const TestMonitor&) = delete;

  bool Connected() const { return connected_; }
  // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE. The result
  // is ignored, so a test can go on sending to a door that has dropped it.
  void Send(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  void SendKey(const Key& key) { Send(EncodeMessage(KeyMessage{key})); }

  // The next message, waiting up to `seconds` for it.
  std::optional<MonitorMessage> Next(double seconds) {
    const auto start = Clock::now();
    for (;;) {
      // Messages already decoded come first, so one recv holding several messages serves several
      // calls without waiting.
      if (auto message = decoder_.Next()) return message;
      const double left = seconds - SecondsSince(start);
      // After a close only decoded leftovers remain. Elapsed time is always positive, so Next(0)
      // returns at once without polling.
      if (closed_ || left < 0) return std::nullopt;
      pollfd in{fd_, POLLIN, 0};
      // The extra millisecond stops a fractional remainder from truncating to a zero timeout and
      // spinning; for example, 0.0004 s left gives 1 ms. A timeout or poll error loops back to
      // check the deadline.
      if (::poll(&in, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
      char bytes[65536];
      const ssize_t count = ::recv(fd_, bytes, sizeof bytes, 0);
      // Both an orderly close (0) and an error mark this end closed.
      if (count <= 0) {
        closed_ = true;
      } else {
        decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
      }
    }
  }
  // Whether the door closed this end within `seconds`, after the messages still on their way.
  bool ClosedWithin(double seconds) {
    // Each Next call consumes and discards one message. The loop ends when a recv sees the close
    // or the time runs out.
    const auto start = Clock::now();
    while (!closed_ && SecondsSince(start) < seconds) Next(seconds - SecondsSince(start));
    return closed_;
  }
  // The slow-reader test uses this to check that no message reached the monitor cut short.
  bool Malformed() const { return decoder_.Malformed(); }

 private:
  int fd_;
  bool connected_ = false;
  bool closed_ = false;
  MonitorDecoder decoder_;
};

class MonitorServerTest : public testing::Test {
 protected:
  // The fixture does not create this directory. Listen makes it unless a test makes it first,
  // which is why the permission test finds it at 0700.
  std::string SocketDirectory() const { return (temp_ / ".piptum").string(); }
  // Lets the server see what has stirred: connections, monitors' bytes, room to write.
  void Pump() { waiter_.Wait({}, 0.2); }

  testsupport::TempDir temp_;
  PollWaiter waiter_;
  // Tests compare these fields back as sent, and change activity to make the status differ from
  // what was last published.
  NodeStatus status_{"1", "Joe Caller", "42", "menu"};
};

ScreenModel ScreenWith(const std::string& text) {
  ScreenModel screen;
  screen.SetColour(14, 1);
  screen.Write(text);
  return screen;
}

TEST_F(MonitorServerTest, AMonitorGetsStatusAndWholeScreenAtOnceThenOnlyChanges) {
  MonitorServer server(waiter_, SocketDirectory());
  ASSERT_TRUE(server.Listen("1"));
  EXPECT_EQ(server.SocketPath(), SocketDirectory() + "/node1.sock");
  ScreenModel screen = ScreenWith("Welcome");
  server.Publish(screen, status_);

  TestMonitor monitor(server.SocketPath());
  ASSERT_TRUE(monitor.Connected());
  // One Pump is enough for the server to accept the connection and send the status followed by the
  // whole screen, in that order.
  Pump();
  EXPECT_EQ(monitor.Next(2), MonitorMessage(status_));
  EXPECT_EQ(monitor.Next(2), MonitorMessage(FrameOf(screen)));

  // Publishing the same screen and status again must send nothing. A changed status alone must
  // bring only a status, with no frame.
  server.Publish(screen, status_);
  EXPECT_FALSE(monitor.Next(0.1)) << "nothing changed";

  status_.activity = "round 3";
  server.Publish(screen, status_);
  EXPECT_EQ(monitor.Next(2), MonitorMessage(status_));
  EXPECT_FALSE(monitor.Next(0.1));

  screen.Write(" back");
  server.Publish(screen, status_);
  EXPECT_EQ(monitor.Next(2), MonitorMessage(FrameOf(screen)));
  // A bell leaves the text as it was, yet a frame is expected with its bells count at 1, so a rung
  // bell alone is a change.
  screen.Write("\a");
  server.Publish(screen, status_);
  const auto rung = monitor.Next(2);
  ASSERT_TRUE(rung && std::holds_alternative<ScreenFrame>(*rung));
  EXPECT_EQ(std::get<ScreenFrame>(*rung).bells, 1u);
  EXPECT_EQ(server.MonitorCount(), 1u);
}

TEST_F(MonitorServerTest, KeysFromSeveralMonitorsArriveInOrder) {
  MonitorServer server(waiter_, SocketDirectory());
  ASSERT_TRUE(server.Listen("2"));
  TestMonitor a(server.SocketPath()), b(server.SocketPath());
  Pump();
  ASSERT_EQ(server.MonitorCount(), 2u);
  // With no keys sent, ReadKey returns empty and does not block.
  EXPECT_FALSE(server.ReadKey());

  a.SendKey("a");
  // A Pump after each send fixes the order in which the two monitors' keys reach the server.
  Pump();
  // A zero first byte with a scan code second. The expected list below writes these scan codes as
  // their byte values.
  b.SendKey(Key{'\0', static_cast<char>(kScanF7)});
  Pump();
  // Two messages in one send must come out as two keys, in order, after b's key.
  a.Send(EncodeMessage(KeyMessage{"c"}) + EncodeMessage(KeyMessage{Key{'\0', static_cast<char>(kScanF10)}}));
  Pump();
  std::vector<Key> keys;
  while (auto key = server.ReadKey()) keys.push_back(*key);
  EXPECT_EQ(keys, (std::vector<Key>{"a", Key{'\0', '\x41'}, "c", Key{'\0', '\x44'}}));
}

TEST_F(MonitorServerTest, AMonitorThatSendsAnythingButKeysIsDisconnectedAlone) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"garbage", "hello there"},
      {"a status, which only the door sends", EncodeMessage(NodeStatus{"1", "x", "y", "z"})},
      {"an end", EncodeMessage(EndMessage{"bye"})},
      {"a huge length", std::string("\x7f\xff\xff\xff", 4)},
      {"a key then a bad key", EncodeMessage(KeyMessage{"k"}) + std::string("\x00\x00\x00\x03\x04xy", 7)},
  };
  MonitorServer server(waiter_, SocketDirectory());
  ASSERT_TRUE(server.Listen("1"));
  ScreenModel screen = ScreenWith("x");
  server.Publish(screen, status_);
  // The good monitor stays connected for all cases. Each bad one lives for one iteration and is
  // closed when it ends.
  TestMonitor good(server.SocketPath());
  for (const auto& c : cases) {
    TestMonitor bad(server.SocketPath());
    Pump();
    // Two is the good monitor plus this case's bad one, which also shows the previous bad one was
    // removed.
    ASSERT_EQ(server.MonitorCount(), 2u) << c.name;
    bad.Send(c.bytes);
    Pump();
    EXPECT_TRUE(bad.ClosedWithin(2)) << c.name;
    EXPECT_EQ(server.MonitorCount(), 1u) << c.name;
    // Drops keys the bad monitor got in before its bad bytes, so they cannot spill into the next
    // case.
    while (server.ReadKey()) {
    }
    // A new screen after each drop checks that the good monitor still gets fresh frames. It reads
    // until 0.2 s pass quietly, and the last message must be the newest frame.
    screen.Write("y");
    server.Publish(screen, status_);
    std::optional<MonitorMessage> last;
    while (auto message = good.Next(0.2)) last = message;
    EXPECT_EQ(last, MonitorMessage(FrameOf(screen))) << c.name;
  }
}

TEST_F(MonitorServerTest, AMonitorThatNeverReadsNeverHoldsUpTheDoorAndGetsTheLatestScreen) {
  MonitorServer server(waiter_, SocketDirectory());
  ASSERT_TRUE(server.Listen("1"));
  ScreenModel screen;
  server.Publish(screen, status_);
  TestMonitor stuck(server.SocketPath());
  Pump();
  ASSERT_EQ(server.MonitorCount(), 1u);

  // A thousand whole screens are several times what a socket holds.
  constexpr int kScreens = 1000;
  const auto start = Clock::now();
  for (int i = 0; i < kScreens; ++i) {
    // Rows 1 to 25 in turn plus a new number make every screen differ from the last, so each
    // Publish has a new frame to send.
    screen.MoveCursor(1 + i % 25, 1);
    screen.Write("screen " + std::to_string(i));
    server.Publish(screen, status_);
  }
  // Publish must not block on a monitor whose socket is full, or these 1000 calls would stall.
  EXPECT_LT(SecondsSince(start), 5.0);
  EXPECT_EQ(server.MonitorCount(), 1u);
  std::vector<pollfd> watched;
  // Watch appends the pollfds the server wants waited on. With output held back for the stuck
  // monitor, one of them must ask for POLLOUT.
  server.Watch(watched);
  EXPECT_TRUE(std::any_of(watched.begin(), watched.end(), [](const pollfd& fd) { return fd.events & POLLOUT; }))
      << "the wait must wake when the socket has room again";

  // Catching up, the monitor sees every message whole and ends on the newest screen.
  int frames = 0;
  std::optional<ScreenFrame> last;
  const auto drainStart = Clock::now();
  // Alternates reading with Pump so the server can write more as the socket empties. It stops once
  // the newest frame has arrived, or after 10 s.
  while (SecondsSince(drainStart) < 10) {
    while (auto message = stuck.Next(0.05)) {
      if (auto* frame = std::get_if<ScreenFrame>(&*message)) {
        ++frames;
        last = *frame;
      }
    }
    if (last == FrameOf(screen)) break;
    Pump();
  }
  EXPECT_FALSE(stuck.Malformed());
  EXPECT_EQ(last, FrameOf(screen));
  // Fewer frames than screens published shows that the server skipped screens the monitor could
  // not take.
  EXPECT_LT(frames, kScreens) << "frames the monitor could not take are dropped, not queued";
}

TEST_F(MonitorServerTest, SocketAndDirectoryAreTheOwnersOnlyAndEndRemovesTheSocket) {
  MonitorServer server(waiter_, SocketDirectory());
  ASSERT_TRUE(server.Listen("1"));
  const std::string path = server.SocketPath();
  struct stat info {};
  ASSERT_EQ(::stat(SocketDirectory().c_str(), &info), 0);
  // The 07777 mask includes the setuid, setgid and sticky bits, so these must be clear as well.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  // lstat checks the path itself, so a symlink there would not pass as a socket.
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  server.Publish(ScreenWith("bye"), status_);
  TestMonitor monitor(path);
  Pump();
  ASSERT_EQ(server.MonitorCount(), 1u);
  monitor.SendKey("z");  // unread when the door ends: the End message must still arrive
  server.End("Carrier Dropped");
  // The socket file is gone as soon as End returns. symlink_status tests the path itself, not a
  // link's target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  std::optional<MonitorMessage> last;
  while (auto message = monitor.Next(1)) last = message;
  EXPECT_EQ(last, MonitorMessage(EndMessage{"Carrier Dropped"}));
  EXPECT_TRUE(monitor.ClosedWithin(1));

  // After End, the count stays 0, the path stays empty and Listen returns false.
  server.End("again");  // nothing more happens
  EXPECT_EQ(server.MonitorCount(), 0u);
  EXPECT_TRUE(server.SocketPath().empty());
  EXPECT_FALSE(server.Listen("1")) << "an ended server stays ended";
  // Connecting to the removed path must fail.
  EXPECT_FALSE(TestMonitor(path).Connected());
}

TEST_F(MonitorServerTest, TheDestructorEndsAndRemovesTheSocket) {
  std::string path;
  // The monitor is held outside the block so it outlives the server and can see the destructor
  // close it.
  std::optional<TestMonitor> monitor;
  {
    MonitorServer server(waiter_, SocketDirectory());
    ASSERT_TRUE(server.Listen("1"));
    path = server.SocketPath();
    server.Publish(ScreenModel(), status_);
    monitor.emplace(path);
    Pump();
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  EXPECT_TRUE(monitor->ClosedWithin(2));
  waiter_.Wait({}, 0);  // the waiter no longer knows the server
}

TEST_F(MonitorServerTest, AStaleSocketIsReplacedAndALiveOneKept) {
  fs::create_directory(SocketDirectory());
  // The directory is made owner-only, the form Listen accepts for an existing directory.
  fs::permissions(SocketDirectory(), fs::perms::owner_all);
  const std::string path = SocketDirectory() + "/node1.sock";
  {
    // A door that died without removing its socket.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(path);
    // Binding and then closing without unlinking leaves a socket file with nothing listening
    // behind it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  MonitorServer first(waiter_, SocketDirectory());
  // Listen must take over the dead socket's plain path.
  ASSERT_TRUE(first.Listen("1"));
  EXPECT_EQ(first.SocketPath(), path);
  EXPECT_TRUE(TestMonitor(path).Connected());

  // A second door given the same node number does not take the first one's socket.
  MonitorServer second(waiter_, SocketDirectory());
  // The first server answers on the plain path, so the second must fall back to a name with the
  // process id.
  ASSERT_TRUE(second.Listen("1"));
  EXPECT_EQ(second.SocketPath(), SocketDirectory() + "/node1-" + std::to_string(::getpid()) + ".sock");
  // A watcher on the plain path gets the first server's status, showing that the second left that
  // socket in place.
  first.Publish(ScreenModel(), status_);
  TestMonitor watcher(path);
  Pump();
  EXPECT_EQ(watcher.Next(2), MonitorMessage(status_));
}

TEST_F(MonitorServerTest, ADirectoryThatIsNotAPrivateOneIsRefused) {
  const std::string real = (temp_ / "real").string();
  fs::create_directory(real);
  fs::create_directory_symlink(real, temp_ / "link");
  temp_.Write("file", "x");
  // The cases are a symlink to a directory, a regular file, a path whose parent is missing, and an
  // empty path.
  std::vector<std::string> directories = {(temp_ / "link").string(), (temp_ / "file").string(),
                                          (temp_ / "missing/deeper").string(), ""};
  // Only root can give a directory to another owner, here uid 65534, and Listen must refuse a
  // directory it does not own.
  if (::geteuid() == 0) {
    const std::string others = (temp_ / "others").string();
    fs::create_directory(others);
    ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
    directories.push_back(others);
  }
  for (const std::string& directory : directories) {
    MonitorServer server(waiter_, directory);
    EXPECT_FALSE(server.Listen("1")) << directory;
    EXPECT_TRUE(server.SocketPath().empty()) << directory;
  }
  // The link's target is still empty, so Listen created nothing through the link.
  EXPECT_TRUE(fs::is_empty(real));
}

TEST_F(MonitorServerTest, NodeNamesThatCouldLeaveTheDirectoryAreRefused) {
  MonitorServer server(waiter_, SocketDirectory());
  // The cases are empty, leaving upward, holding a slash, holding a space, and 200 characters,
  // which alone is longer than sun_path can hold.
  for (const std::string& name : std::vector<std::string>{"", "../1", "a/b", "1 2", std::string(200, '7')}) {
    EXPECT_FALSE(server.Listen(name)) << name;
  }
  // The refusals leave the server usable: a digits-only name still listens.
  EXPECT_TRUE(server.Listen("1234"));
}

TEST_F(MonitorServerTest, AnotherUserIsRefusedAndLoggedOnce) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  MonitorServer server(waiter_, SocketDirectory());
  ASSERT_TRUE(server.Listen("1"));
  server.Publish(ScreenWith("secret"), status_);
  const std::string path = server.SocketPath();

  // Exits 0 when the door closed the connection without sending a byte.
  const auto intruder = [&path] {
    // Effective user "nobody" for the peer check; file-system user still root, to reach the socket.
    if (::setresuid(static_cast<uid_t>(-1), 65534, static_cast<uid_t>(-1)) != 0) return 3;
    ::setfsuid(0);
    TestMonitor monitor(path);
    if (!monitor.Connected()) return 2;
    // Any message means the door sent something to a refused peer. The return codes 1 to 4 show in
    // the exit status which step failed.
    if (monitor.Next(5)) return 1;
    return monitor.ClosedWithin(0) ? 0 : 4;
  };
  // Captures stderr so the test can count the refusal log lines.
  testing::internal::CaptureStderr();
  // Two attempts by the same user, to check that the refusal is logged only once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const pid_t child = testsupport::StartChild(intruder);
    int status = 0;
    // The parent pumps until the child exits or 10 s pass, so the server can accept and refuse the
    // child's connection while it waits.
    const auto start = Clock::now();
    while (::waitpid(child, &status, WNOHANG) == 0 && SecondsSince(start) < 10) Pump();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("refused"), std::string::npos) << log;
  EXPECT_NE(log.find("65534"), std::string::npos) << log;
  // One line ending over both attempts means the second refusal of the same uid was not logged
  // again.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

  EXPECT_EQ(server.MonitorCount(), 0u);
  TestMonitor owner(path);
  Pump();
  // After the refusals, the owner is still served and gets the status first.
  EXPECT_EQ(owner.Next(2), MonitorMessage(status_));
}

// Runs a door in a child that listens, arms the crash cleanup and then dies by `crash`.
int CrashingDoor(const std::string& directory, const std::function<void()>& crash) {
  // Returns the child's status as RunInChild reports it. The cases read 128 plus the signal number
  // as death by that signal, 10 as a failed Listen and 11 as surviving the crash.
  return testsupport::RunInChild([&] {
    // A zero core limit keeps the deliberate crashes from writing core files.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, 2);  // a sanitizer's report of the fault is not this test's business
    // The child has its own waiter and server, so the parent's fixture waiter plays no part.
    PollWaiter waiter;
    MonitorServer server(waiter, directory);
    if (!server.Listen("1")) return 10;
    // Armed only after Listen has succeeded, so a socket exists for the cleanup to remove.
    InstallCrashCleanup(server);
    crash();
    return 11;
  });
}

TEST_F(MonitorServerTest, ADoorThatDiesFromASignalRemovesItsSocket) {
  const struct {
    const char* name;
    std::function<void()> crash;
    int status;  // the child's status; 0: any but the normal ones (a sanitizer may report a fault)
  } cases[] = {
      {"abort", [] { std::abort(); }, 128 + SIGABRT},
      {"interrupt", [] { ::raise(SIGINT); }, 128 + SIGINT},
      {"quit", [] { ::raise(SIGQUIT); }, 128 + SIGQUIT},
      {"segmentation fault sent", [] { ::kill(::getpid(), SIGSEGV); }, 0},
      {"segmentation fault", [] { *reinterpret_cast<volatile int*>(16) = 1; }, 0},
      {"bus error sent", [] { ::raise(SIGBUS); }, 0},
  };
  // Every case listens as node 1 in the same directory, so this one path is checked after each
  // child.
  const std::string path = SocketDirectory() + "/node1.sock";
  for (const auto& c : cases) {
    const int status = CrashingDoor(SocketDirectory(), c.crash);
    if (c.status != 0) {
      EXPECT_EQ(status, c.status) << c.name;
    } else {
      // Rules out a clean exit and the child's own codes for a failed Listen and a survived crash.
      EXPECT_TRUE(status != 10 && status != 11 && status != 0) << c.name << ": " << status;
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << c.name;
  }
}

TEST_F(MonitorServerTest, AfterEndACrashLeavesASocketOfTheSameNameAlone) {
  const std::string path = SocketDirectory() + "/node1.sock";
  const int status = testsupport::RunInChild([&] {
    PollWaiter waiter;
    MonitorServer server(waiter, SocketDirectory());
    if (!server.Listen("1")) return 10;
    InstallCrashCleanup(server);
    // The door ends before the crash, so the socket at this path is no longer its own when the
    // signal comes.
    server.End("Normal");
    // Another door takes the name.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(path);
    // The bind can succeed only because End already removed the file; otherwise the child returns
    // 12.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 12;
    ::raise(SIGINT);
    return 11;
  });
  EXPECT_EQ(status, 128 + SIGINT);
  // The other door's socket survives the SIGINT, so after End the cleanup does not remove the
  // path.
  EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
}

}  // namespace
}  // namespace platform
