// A door on a fake line with a real monitor server: sysops' monitors, played by the test on the
// server's socket, watch the call and type console keys.
#include "door/framework/monitors.hpp"

#include <poll.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "door/framework/startup.hpp"
#include "door/scores/program_flow.hpp"
#include "door/scores/temp_current_directory.hpp"
#include "platform/monitor_protocol.hpp"
#include "platform/monitor_server.hpp"
#include "support/child_process.hpp"
#include "support/door_harness.hpp"

namespace {

namespace fs = std::filesystem;
using fakes::DoorHarness;
using fakes::FakeKeyboard;
using fakes::Visible;
using platform::Key;

// The console keys: F7 opens a chat, F8 closes it, and F10 sends the caller back to the BBS.
const Key kF7 = FakeKeyboard::F(platform::kScanF7);
const Key kF8 = FakeKeyboard::F(platform::kScanF8);
const Key kF10 = FakeKeyboard::F(platform::kScanF10);

// In a chat each character goes out after its own sequence: the caller's in red, the sysop's in
// blue.
const std::string kRed = "\x1b[1;31;40m";
const std::string kBlue = "\x1b[1;34;40m";

// Returns a connected Unix stream socket, or -1 after closing it when the connection fails; the
// path is cut to leave room for the terminating zero in sun_path.
int Connect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  ::close(fd);
  return -1;
}

// Applies the frame to a new, empty ScreenModel each time, so one frame is read on its own.
std::string RowOf(const platform::ScreenFrame& frame, int row) {
  platform::ScreenModel screen;
  platform::ApplyFrame(frame, screen);
  return screen.RowText(row);
}

// Overlapping matches count too, because each search restarts one past the last match.
std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// Checks rows 1 to kRows; each row replays the whole frame through RowOf.
bool FrameHas(const platform::ScreenFrame& frame, const std::string& text) {
  for (int row = 1; row <= platform::ScreenModel::kRows; ++row) {
    if (RowOf(frame, row).find(text) != std::string::npos) return true;
  }
  return false;
}

// A sysop's monitor as the test plays it. It is looked after at each of the door's waits, before
// the server (it is added to the waiter first): it attaches once the socket is there, sends what
// is due on the door's clock, and keeps everything the door sent.
class ScriptedMonitor final : public platform::WakeSource {
 public:
  // Registers with the waiter at once; the destructor unregisters before closing, so the waiter
  // stops servicing the monitor before it goes.
  ScriptedMonitor(DoorHarness& h, std::string path) : h_(h), path_(std::move(path)) { h_.waiter.AddSource(*this); }
  ~ScriptedMonitor() override {
    h_.waiter.RemoveSource(*this);
    if (fd_ >= 0) ::close(fd_);
  }
  ScriptedMonitor(const ScriptedMonitor&) = delete;
  ScriptedMonitor& operator=(const ScriptedMonitor&) = delete;

  // Sends at that time on the door's clock; the caller's line makes the door's waits stop there.
  void KeyAt(double at, const Key& key) { BytesAt(at, platform::EncodeMessage(platform::KeyMessage{key})); }
  // Service sends from the front of the queue, so entries must be added in time order. Typing an
  // empty string on the caller's line at the same moment gives the door's wait a reason to wake
  // then.
  void BytesAt(double at, const std::string& bytes) {
    planned_.push_back({at, bytes});
    h_.line->Type("", at);
  }

  // Adds no descriptor; the monitor is driven only by Service at each of the door's waits.
  void Watch(std::vector<pollfd>&) const override {}
  // Connects lazily, retrying at each wait until the server's socket exists. It then sends every
  // planned message whose time has come on the harness clock and takes in, without blocking,
  // whatever has arrived.
  void Service() override {
    if (fd_ < 0) fd_ = Connect(path_);
    if (fd_ < 0) return;
    while (!planned_.empty() && planned_.front().at <= h_.clock.now) {
      ::send(fd_, planned_.front().bytes.data(), planned_.front().bytes.size(), MSG_NOSIGNAL);
      planned_.erase(planned_.begin());
    }
    Receive(0);
  }

  // After the call: takes what is still on its way, until the door closes the connection.
  void Drain() {
    // Bounded by five seconds of real time, in 100 ms polls, in case the door never closes the
    // connection.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (fd_ >= 0 && !closed && std::chrono::steady_clock::now() < end) Receive(100);
  }

  bool Attached() const { return fd_ >= 0; }
  bool SawFrame(const std::string& text) const {
    return std::any_of(frames.begin(), frames.end(), [&](const auto& frame) { return FrameHas(frame, text); });
  }
  // Merges runs of the same activity: title, menu, menu, scores gives title, menu, scores.
  std::vector<std::string> Activities() const {
    std::vector<std::string> seen;
    for (const platform::NodeStatus& status : statuses) {
      if (seen.empty() || seen.back() != status.activity) seen.push_back(status.activity);
    }
    return seen;
  }

  // Every frame and status decoded, in arrival order.
  std::vector<platform::ScreenFrame> frames;
  std::vector<platform::NodeStatus> statuses;
  // Empty until an end message arrives.
  std::optional<std::string> endReason;
  // Set when recv reports end of stream or a hard error; Receive does nothing after that.
  bool closed = false;

 private:
  // Waits up to timeoutMs, then reads without blocking until the socket is empty. EAGAIN and EINTR
  // end the read loop without closing; the buffered bytes are then decoded, and kinds other than
  // frames, statuses and end messages are dropped.
  void Receive(int timeoutMs) {
    pollfd in{fd_, POLLIN, 0};
    if (closed || ::poll(&in, 1, timeoutMs) <= 0) return;
    char bytes[65536];
    for (;;) {
      const ssize_t count = ::recv(fd_, bytes, sizeof bytes, MSG_DONTWAIT);
      if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) closed = true;
      if (count <= 0) break;
      decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
    }
    while (std::optional<platform::MonitorMessage> message = decoder_.Next()) {
      if (auto* frame = std::get_if<platform::ScreenFrame>(&*message)) frames.push_back(*frame);
      if (auto* status = std::get_if<platform::NodeStatus>(&*message)) statuses.push_back(*status);
      if (auto* end = std::get_if<platform::EndMessage>(&*message)) endReason = end->reason;
    }
  }

  // A message and the clock time from which it may be sent.
  struct Planned {
    double at;
    std::string bytes;
  };
  DoorHarness& h_;
  std::string path_;
  int fd_ = -1;
  std::vector<Planned> planned_;
  platform::MonitorDecoder decoder_;
};

// A call as main runs it, from a door directory: start-up on node 7, a caller on a fake line,
// the monitor server in the directory's .piptum.
struct MonitoredCall {
  // Declared first, so it is built before the server and destroyed after it.
  scores_test::TempCurrentDirectory dir;
  DoorHarness h;
  platform::MonitorServer server{h.waiter, platform::kMonitorDirectory};
  door::CallOptions options;
  // Owned here until openSerial hands it over; h.line keeps a raw pointer that stays valid,
  // because the move passes on ownership of the same object.
  std::unique_ptr<fakes::FakeLine> unopened = std::make_unique<fakes::FakeLine>(h.clock);
  std::vector<std::string> refusals;

  // Writes the files the door reads, points the door at the server and collects the server's
  // refusal log lines.
  explicit MonitoredCall(const std::string& port = "COM1:") {
    Write("PIPTUM.CFG", testsupport::CrLf({"2", "Test BBS", "Sam", "Sysop", "DOOR.SYS", "2400", "PIPTUM.SCR",
                                           "PIPTUM.BBS", ""}));
    WriteDoorSys(port, "");
    Write("PIPTUM.SCO", "\"\",0\r\n");
    Write("PIPTUM.TXT", "Tiles and dice.\r\n");
    h.door.monitors = &server;
    server.SetRefusalLog([this](std::string_view line) { refusals.emplace_back(line); });
    h.line = unopened.get();
    h.waiter.line = h.line;
    options.node = "7";
    // Hands over the prepared line for any port and settings; a second call would return an empty
    // pointer.
    options.openSerial = [this](const std::string&, const platform::LineSettings&) {
      return std::unique_ptr<platform::CallerLine>(std::move(unopened));
    };
  }
  // The caller's DOOR.SYS, with the node number on line 4.
  void WriteDoorSys(const std::string& port, const std::string& node, const std::string& minutes = "60") const {
    std::vector<std::string> drop(21);
    drop[0] = port;
    drop[1] = "2400";
    drop[2] = "8";
    drop[3] = node;
    drop[9] = "Jane Caller";
    drop[18] = minutes;
    drop[19] = "GR";
    std::string doorSys;
    for (const std::string& line : drop) doorSys += line + "\r\n";
    Write("DOOR.SYS", doorSys);
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir.Path() / name, std::ios::binary) << text;
  }
  // The server names its socket after node 7, the node in options.
  static std::string SocketPath() { return std::string(platform::kMonitorDirectory) + "/node7.sock"; }

  // The caller's answers, one every ten seconds on the door's clock.
  double Answers(const std::vector<std::string>& answers, double from) {
    // from is advanced before each answer: from 0, three answers land at 10, 20 and 30, and 30 is
    // returned so later keys can be timed after them.
    for (const std::string& answer : answers) h.line->Type(answer, from += 10);
    return from;
  }
  // Runs the whole call, start-up included.
  int Run() { return door::RunCall(h.door, "PIPTUM.CFG", options); }
};

TEST(DoorMonitors, AMonitorWatchesAMenuWalkWithTheStatusBarAndIsToldTheCallEnded) {
  MonitoredCall call;
  ScriptedMonitor monitor(call.h, MonitoredCall::SocketPath());
  // Three Enters reach the menu, then 2 for the scores, 3 for the instructions, and 4 and y to
  // quit, with an Enter after each screen.
  call.Answers({"\r", "\r", "\r", "2\r", "\r", "3\r", "\r", "4\r", "y\r"}, call.h.clock.now);
  EXPECT_EQ(call.Run(), 0);
  // Collects what was still in flight when Run returned.
  monitor.Drain();

  ASSERT_TRUE(monitor.Attached());
  ASSERT_FALSE(monitor.frames.empty());
  // The first frame with the caller's name on row 24 is the first one that shows the status bar.
  const auto withBar = std::find_if(monitor.frames.begin(), monitor.frames.end(), [](const auto& frame) {
    return RowOf(frame, 24).find("Jane Caller") != std::string::npos;
  });
  ASSERT_NE(withBar, monitor.frames.end());
  EXPECT_NE(RowOf(*withBar, 24).find("Pipstumblers Version 2.1"), std::string::npos) << RowOf(*withBar, 24);
  EXPECT_NE(RowOf(*withBar, 24).find("(2400)"), std::string::npos);
  // RowText is 0-based here: substr(1, 12) is screen column 2, as in TextAt(25, 2, 12) in the
  // output tests.
  EXPECT_EQ(RowOf(*withBar, 25).substr(1, 12), "[F7]=Chat On");
  EXPECT_EQ(RowOf(*withBar, 25).substr(60, 20), "[F10]=Return to BBS ");
  for (const char* screen : {"1.  Play Pipstumblers", "Pipstumblers Scores", "Tiles and dice.",
                             "Do you really want to quit"}) {
    EXPECT_TRUE(monitor.SawFrame(screen)) << screen;
  }
  EXPECT_EQ(monitor.Activities(),
            (std::vector<std::string>{"title", "menu", "scores", "menu", "instructions", "menu", "quitting"}));
  ASSERT_FALSE(monitor.statuses.empty());
  EXPECT_EQ(monitor.statuses.front().node, "7");
  EXPECT_EQ(monitor.statuses.front().caller, "Jane Caller");
  // The 60 minutes in DOOR.SYS show as 59 left.
  EXPECT_EQ(monitor.statuses.front().minutesLeft, "59");

  // The last screen the monitor has is the door's last, and then why the call ended.
  EXPECT_EQ(monitor.frames.back(), platform::FrameOf(call.h.screen));
  EXPECT_TRUE(FrameHas(monitor.frames.back(), "Closing Door and Returning to BBS"));
  EXPECT_EQ(monitor.endReason, "Quit");
  EXPECT_TRUE(monitor.closed);
  // symlink_status looks at the path itself, so even a leftover link would count as not removed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(MonitoredCall::SocketPath())));
}

TEST(DoorMonitors, EveryRoadOutTellsTheMonitorsWhyAndRemovesTheSocket) {
  const std::vector<std::string> toTheMenu{"\r", "\r", "\r"};
  const struct {
    const char* name;
    std::function<void(MonitoredCall&)> script;
    int status;
    std::string reason;  // "Error ": a reason that starts so
  } cases[] = {
      {"a whole game",
       [&](MonitoredCall& call) {
         std::vector<std::string> answers = toTheMenu;
         answers.push_back("1\r");
         // Five rounds of "e" and Enter, then "n" and Enter after the last one.
         for (int round = 1; round <= 5; ++round) answers.insert(answers.end(), {"e\r", "\r"});
         answers.insert(answers.end(), {"n\r", "\r"});
         call.Answers(answers, call.h.clock.now);
       },
       0, "Returned to the BBS"},
      {"quit at the menu",
       [&](MonitoredCall& call) { call.Answers({"\r", "\r", "\r", "4\r", "y\r"}, call.h.clock.now); }, 0, "Quit"},
      {"no input", [&](MonitoredCall& call) { call.Answers(toTheMenu, call.h.clock.now); }, 0,
       "No input for 5 minutes"},
      {"lost carrier",
       [&](MonitoredCall& call) {
         // Carrier drops a minute after the last answer that reaches the menu.
         call.h.line->carrierDropsAt = call.Answers(toTheMenu, call.h.clock.now) + 60;
       },
       0, "Carrier Dropped"},
      {"time limit",
       [&](MonitoredCall& call) {
         call.WriteDoorSys("COM1:", "", "2");  // a minute to play
         // The answers start 30 seconds late and run past the single minute.
         call.Answers({"\r", "\r", "\r", "2\r"}, call.h.clock.now + 30);
       },
       0, "Time limit"},
      {"a failure",
       [&](MonitoredCall& call) {
         // Removing the scores file is what makes this call fail.
         fs::remove(call.dir.Path() / "PIPTUM.SCO");
         call.Answers(toTheMenu, call.h.clock.now);
       },
       1, "Error 53 in line "},
  };
  for (const auto& c : cases) {
    MonitoredCall call;
    ScriptedMonitor monitor(call.h, MonitoredCall::SocketPath());
    c.script(call);
    EXPECT_EQ(call.Run(), c.status) << c.name;
    monitor.Drain();
    ASSERT_TRUE(monitor.endReason.has_value()) << c.name;
    // starts_with, because the failure reason goes on with a line number.
    EXPECT_TRUE(monitor.endReason->starts_with(c.reason)) << c.name << ": " << *monitor.endReason;
    EXPECT_FALSE(fs::exists(fs::symlink_status(MonitoredCall::SocketPath()))) << c.name;
  }
}

TEST(DoorMonitors, F7F8AndF10FromMonitorsWorkAsTheConsoleKeys) {
  MonitoredCall call;
  ScriptedMonitor first(call.h, MonitoredCall::SocketPath());
  // Two monitors on the same socket; both receive the call.
  ScriptedMonitor second(call.h, MonitoredCall::SocketPath());
  const double menu = call.Answers({"\r", "\r", "\r"}, call.h.clock.now);
  // At the menu: the first opens the chat, the caller and the second type, the second closes it.
  first.KeyAt(menu + 5, kF7);
  call.h.line->Type("hi", menu + 6);
  // The second monitor's letters reach the chat as sysop typing.
  second.KeyAt(menu + 7, "y");
  second.KeyAt(menu + 7.5, "o");
  second.KeyAt(menu + 8, kF8);
  first.KeyAt(menu + 9, kF10);
  EXPECT_EQ(call.Run(), 0);
  first.Drain();
  second.Drain();

  const std::string sent = call.h.Sent();
  const auto opened = sent.find("Sysop CHAT active...");
  const auto crossed = sent.find(kRed + "h" + kRed + "i" + kBlue + "y" + kBlue + "o");
  const auto closed = sent.find("Sysop CHAT Deactivated.");
  const auto sentBack = sent.find("Sysop has requested that you return to \x1b[1;33;40mTest BBS");
  ASSERT_NE(opened, std::string::npos) << Visible(sent);
  ASSERT_NE(crossed, std::string::npos) << Visible(sent);
  ASSERT_NE(closed, std::string::npos) << Visible(sent);
  ASSERT_NE(sentBack, std::string::npos) << Visible(sent);
  // The chat opens, both sides type, the chat closes, and only then is the caller sent back.
  EXPECT_TRUE(opened < crossed && crossed < closed && closed < sentBack);

  for (ScriptedMonitor* monitor : {&first, &second}) {
    EXPECT_TRUE(monitor->SawFrame("Sysop, press F8 to exit.")) << "the sysop's own reminder, local screen only";
    EXPECT_TRUE(monitor->SawFrame("hiyo"));
    const std::vector<std::string> activities = monitor->Activities();
    const std::vector<std::string> chatAtTheMenu{"menu", "chat", "menu"};
    EXPECT_NE(std::search(activities.begin(), activities.end(), chatAtTheMenu.begin(), chatAtTheMenu.end()),
              activities.end())
        << "the chat's activity, then the menu's again";
    // Both monitors get the end reason, not only the one that pressed F10.
    EXPECT_EQ(monitor->endReason, "Sent back by the sysop");
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(MonitoredCall::SocketPath())));
}

TEST(DoorMonitors, AMonitorsKeysFollowTheConsoleRules) {
  const struct {
    const char* name;
    std::string port;  // COM0: is local play from a drop file: no chat
    std::vector<Key> keys;
    std::size_t chats;
  } cases[] = {
      {"F7 for a remote caller", "COM1:", {kF7}, 1},
      {"F7 in local play", "COM0:", {kF7}, 0},
      {"F7 twice is one chat", "COM1:", {kF7, kF7}, 1},
      {"F8 outside a chat is an ignored ESC", "COM1:", {kF8}, 0},
  };
  for (const auto& c : cases) {
    MonitoredCall call(c.port);
    ScriptedMonitor monitor(call.h, MonitoredCall::SocketPath());
    const double menu = call.Answers({"\r", "\r", "\r"}, call.h.clock.now);
    // In local play the three Enters to the menu come from the keyboard as well.
    if (c.port == "COM0:") call.h.keyboard.Type("\r\r\r", call.h.clock.now);
    // All the keys arrive at the same moment, so F7 twice lands at once.
    for (const Key& key : c.keys) monitor.KeyAt(menu + 5, key);
    // F8 closes any chat; after that the sysop's own keys choose 4 and y to quit.
    monitor.KeyAt(menu + 20, kF8);
    monitor.KeyAt(menu + 21, "4");
    monitor.KeyAt(menu + 22, "\r");
    monitor.KeyAt(menu + 23, "y");
    monitor.KeyAt(menu + 24, "\r");
    EXPECT_EQ(call.Run(), 0) << c.name;
    monitor.Drain();
    EXPECT_EQ(monitor.SawFrame("Sysop CHAT active..."), c.chats > 0) << c.name;
    EXPECT_EQ(monitor.SawFrame("Sysop CHAT Deactivated."), c.chats > 0) << c.name;
    // The count of sent chat banners is checked only for a remote port.
    if (c.port != "COM0:") {
      EXPECT_EQ(Count(call.h.Sent(), "Sysop CHAT active..."), c.chats) << c.name;
    }
    // The sysop's typing answered the menu and the quit question for the caller.
    EXPECT_EQ(monitor.endReason, "Quit") << c.name;
  }
}

TEST(DoorMonitors, AMonitorThatSendsGarbageIsCutOffAndTheCallGoesOn) {
  MonitoredCall call;
  ScriptedMonitor bad(call.h, MonitoredCall::SocketPath());
  ScriptedMonitor good(call.h, MonitoredCall::SocketPath());
  const double menu = call.Answers({"\r", "\r", "\r"}, call.h.clock.now);
  // Bytes that are no monitor message; the server cuts this monitor off.
  bad.BytesAt(menu + 5, "GET / HTTP/1.0\r\n\r\n");
  bad.KeyAt(menu + 6, kF10);  // after garbage nothing is trusted
  call.Answers({"4\r", "y\r"}, menu + 10);
  EXPECT_EQ(call.Run(), 0);
  bad.Drain();
  good.Drain();
  EXPECT_TRUE(bad.closed);
  EXPECT_EQ(bad.endReason, std::nullopt) << "cut off before the end";
  EXPECT_EQ(good.endReason, "Quit");
  EXPECT_TRUE(good.SawFrame("Do you really want to quit"));
  // The F10 that followed the garbage was never acted on.
  EXPECT_EQ(call.h.Sent().find("Sysop has requested"), std::string::npos);
}

TEST(DoorMonitors, AnotherUsersMonitorIsRefusedAndTheCallGoesOn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  MonitoredCall call;
  ScriptedMonitor owner(call.h, MonitoredCall::SocketPath());
  call.h.door.info.NodeNumber = "7";
  // Listening starts before RunDoor, so the intruder can be waiting at the socket first.
  door::ListenForMonitors(call.h.door);
  ASSERT_EQ(call.server.SocketPath(), MonitoredCall::SocketPath());

  // Exits 0 when the door closed the connection without sending a byte.
  const pid_t intruder = testsupport::StartChild([] {
    // Effective user "nobody" for the peer check; file-system user still root, to reach the socket.
    if (::setresuid(static_cast<uid_t>(-1), 65534, static_cast<uid_t>(-1)) != 0) return 3;
    ::setfsuid(0);
    const int fd = Connect(MonitoredCall::SocketPath());
    if (fd < 0) return 2;
    pollfd in{fd, POLLIN, 0};
    char byte;
    if (::poll(&in, 1, 10000) != 1) return 4;
    return ::recv(fd, &byte, 1, 0) == 0 ? 0 : 1;
  });
  // The intruder is waiting at the socket before the door first looks.
  std::vector<pollfd> watched;
  call.server.Watch(watched);
  ASSERT_EQ(::poll(watched.data(), 1, 10000), 1);

  call.h.Remote();
  call.Answers({"\r", "\r", "\r", "4\r", "y\r"}, call.h.clock.now);
  // RunDoor rather than RunCall: start-up was done by hand above.
  EXPECT_EQ(call.h.Run([&] { door::RunDoor(call.h.door); }), 0);
  EXPECT_EQ(testsupport::WaitChild(intruder), 0);
  EXPECT_EQ(call.server.MonitorCount(), 1u) << "the owner's monitor only";
  ASSERT_EQ(call.refusals.size(), 1u);
  // The refusal log line names the refused user id.
  EXPECT_NE(call.refusals[0].find("65534"), std::string::npos) << call.refusals[0];
  EXPECT_TRUE(owner.SawFrame("Do you really want to quit"));
  EXPECT_NE(call.h.Sent().find("Closing Door and Returning to "), std::string::npos);
}

TEST(DoorMonitors, StartUpNamesTheSocketAfterTheNodeAndNeverFailsForIt) {
  const struct {
    const char* name;
    std::string commandLine;
    std::string node;      // --node
    std::string dropNode;  // DOOR.SYS line 4
    bool blocked;          // .piptum is a plain file
    std::string socket;    // empty: none
  } cases[] = {
      {"--node", "PIPTUM.CFG", "12", "3", false, "node12.sock"},
      {"DOOR.SYS line 4", "PIPTUM.CFG", "", "3", false, "node3.sock"},
      {"no node number", "PIPTUM.CFG", "", "", false, "node" + std::to_string(::getpid()) + ".sock"},
      {"local play", "LOCAL", "12", "3", false, ""},
      {"no private directory", "PIPTUM.CFG", "12", "3", true, ""},
  };
  for (const auto& c : cases) {
    MonitoredCall call;
    call.WriteDoorSys("COM1:", c.dropNode);
    // A plain file where the directory should be prevents the socket, but start-up goes on.
    if (c.blocked) call.Write(platform::kMonitorDirectory, "not a directory");
    call.options.node = c.node;
    door::Startup(call.h.door, c.commandLine, call.options);
    EXPECT_EQ(call.server.SocketPath(),
              c.socket.empty() ? std::string() : std::string(platform::kMonitorDirectory) + "/" + c.socket)
        << c.name;
    // A line is opened unless play is local, so start-up finished in each case.
    EXPECT_EQ(c.commandLine == "LOCAL", !call.h.door.line) << c.name << ": the call goes on";
  }
}

}  // namespace
