#include "platform/monitor_client.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/console_charset.hpp"
#include "platform/key_decoder.hpp"
#include "platform/monitor_connection.hpp"
#include "platform/monitor_protocol.hpp"
#include "platform/resize_watch.hpp"
#include "platform/screen_model.hpp"
#include "platform/terminal_console.hpp"

namespace platform {
namespace {

using Nodes = std::vector<std::unique_ptr<MonitorConnection>>;

const Key kDetachKey = "\x1d";  // Ctrl+]
constexpr int kStatusWaitMs = 1000;
constexpr int kListRow = 5;
constexpr std::size_t kMaxListed = 18;
// The keys beside the list's lines; q is left out, it quits.
constexpr std::string_view kLabels = "123456789abcdefghijklmnoprstuvwxyz";

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Print(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The doors' sockets, in node order (node2 before node10).
std::vector<std::string> SocketPaths() {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(kMonitorDirectory, error)) {
    if (entry.path().extension() == ".sock") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return paths;
}

// Every node that answers, once it has said who is on (or after a second, for a door too busy
// to say it yet).
Nodes ConnectAll() {
  Nodes nodes;
  for (const std::string& path : SocketPaths()) {
    if (auto node = MonitorConnection::Open(path)) nodes.push_back(std::move(node));
  }
  const double deadline = Now() + kStatusWaitMs / 1000.0;
  for (;;) {
    std::erase_if(nodes, [](const auto& node) { return !node->Receive(); });
    std::vector<pollfd> fds;
    for (const auto& node : nodes) {
      if (!node->Status()) fds.push_back(pollfd{node->Fd(), POLLIN, 0});
    }
    const double left = deadline - Now();
    if (fds.empty() || left <= 0) return nodes;
    ::poll(fds.data(), fds.size(), static_cast<int>(std::ceil(left * 1000)));
  }
}

// Text as it is, no byte taken as a control: the doors' texts are CP437 and only for showing.
void PutText(ScreenModel& screen, int row, int column, std::string_view text, int width, unsigned char fg,
             unsigned char bg) {
  for (int i = 0; i < width && column + i <= ScreenModel::kColumns; ++i) {
    const auto ch = static_cast<unsigned char>(static_cast<std::size_t>(i) < text.size() ? text[i] : ' ');
    screen.SetCell(row, column + i, Cell{ch, fg, bg, false});
  }
}

void Blank(ScreenModel& screen) {
  for (int row = 1; row <= ScreenModel::kRows; ++row) PutText(screen, row, 1, "", ScreenModel::kColumns, 7, 0);
  screen.MoveCursor(1, 1);
  screen.ShowCursor(false);
}

std::string NodeName(const MonitorConnection& node) {
  if (node.Status() && !node.Status()->node.empty()) return "Node " + node.Status()->node;
  return "The node";
}

// The sysop's side: the terminal in raw mode, what is drawn on it and the keys typed at it.
class Console {
 public:
  Console(int inputFd, int outputFd)
      : in_(inputFd),
        raw_(inputFd),
        renderer_(outputFd, ConsoleCharset()),
        resizes_([this] { renderer_.RedrawWhole(); }) {}
  ~Console() { Restore(); }

  ScreenModel& Display() { return display_; }

  // Draws the display, then waits until a key may be ready, a door's socket stirs or the time
  // passes (-1: no limit). False when the sysop's terminal has gone.
  bool Wait(const std::vector<int>& doors, int timeoutMs) {
    renderer_.Present(display_);
    if (decoder_.Pending()) timeoutMs = static_cast<int>(std::ceil(KeyDecoder::kEscTimeout * 1000)) + 1;
    std::vector<pollfd> fds{pollfd{in_, POLLIN, 0}};
    for (int fd : doors) fds.push_back(pollfd{fd, POLLIN, 0});
    const std::size_t resizeStart = fds.size();
    resizes_.Watch(fds);
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return true;
    if (std::any_of(fds.begin() + static_cast<std::ptrdiff_t>(resizeStart), fds.end(),
                    [](const pollfd& fd) { return fd.revents != 0; })) {
      resizes_.Service();
    }
    if (fds[0].revents == 0) return true;
    char bytes[256];
    const ssize_t count = ::read(in_, bytes, sizeof bytes);
    if (count > 0) {
      decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)), Now());
      return true;
    }
    return count < 0 && (errno == EINTR || errno == EAGAIN);
  }

  std::optional<Key> NextKey() { return decoder_.Next(Now()); }

  // Waits for any key; false when the terminal has gone first.
  bool AnyKey() {
    for (;;) {
      if (NextKey()) return true;
      if (!Wait({}, -1)) return false;
    }
  }

  void Restore() {
    renderer_.Restore();
    raw_.Restore();
  }

 private:
  int in_;
  RawTerminalMode raw_;
  TerminalRenderer renderer_;
  ResizeWatch resizes_;
  KeyDecoder decoder_;
  ScreenModel display_;
};

enum class Outcome { Picked, Detached, Ended, Quit, NoneLeft, InputGone };

void DrawList(ScreenModel& screen, const Nodes& nodes) {
  Blank(screen);
  PutText(screen, 2, 2, "Nodes running here", 40, 15, 0);
  PutText(screen, 4, 2, "Key  Node    Caller                    Time left  Doing", 78, 14, 0);
  for (std::size_t i = 0; i < nodes.size() && i < kMaxListed; ++i) {
    const int row = kListRow + static_cast<int>(i);
    const std::optional<NodeStatus>& status = nodes[i]->Status();
    PutText(screen, row, 2, std::string(1, kLabels[i]), 5, 15, 0);
    if (!status) {
      PutText(screen, row, 7, "(no answer yet)", 40, 7, 0);
      continue;
    }
    PutText(screen, row, 7, status->node, 7, 7, 0);
    PutText(screen, row, 15, status->caller, 25, 7, 0);
    PutText(screen, row, 41, status->minutesLeft, 10, 7, 0);
    PutText(screen, row, 52, status->activity, 28, 7, 0);
  }
  PutText(screen, 24, 2, "Press a node's key to watch it; Ctrl+] leaves it. Esc or Q quits.", 78, 7, 0);
}

// Shows the list until the sysop picks a node; `picked` is its place in `nodes`.
Outcome PickNode(Console& console, Nodes& nodes, std::size_t& picked) {
  for (;;) {
    std::erase_if(nodes, [](const auto& node) { return !node->Receive(); });
    if (nodes.empty()) return Outcome::NoneLeft;
    DrawList(console.Display(), nodes);
    std::vector<int> fds;
    for (const auto& node : nodes) fds.push_back(node->Fd());
    if (!console.Wait(fds, -1)) return Outcome::InputGone;
    while (std::optional<Key> key = console.NextKey()) {
      if (*key == "\x1b" || *key == "q" || *key == "Q") return Outcome::Quit;
      if (key->size() != 1) continue;
      const auto typed = static_cast<unsigned char>((*key)[0]);
      const std::size_t label = kLabels.find(static_cast<char>(std::tolower(typed)));
      if (label != std::string_view::npos && label < nodes.size() && label < kMaxListed) {
        picked = label;
        return Outcome::Picked;
      }
    }
  }
}

// The door counts its bells from the start of the call; the display rings for those that came
// while it watched.
class BellCount {
 public:
  void Apply(ScreenFrame frame, ScreenModel& display) {
    const std::uint32_t doorBells = frame.bells;
    frame.bells = static_cast<std::uint32_t>(display.Bells()) + (seen_ ? doorBells - last_ : 0);
    last_ = doorBells;
    seen_ = true;
    ApplyFrame(frame, display);
  }

 private:
  bool seen_ = false;
  std::uint32_t last_ = 0;
};

Outcome ShowEnd(Console& console, const MonitorConnection& node) {
  std::string line = NodeName(node) + ": the call ended";
  if (!node.EndReason().empty()) line += " (" + node.EndReason() + ")";
  line += ". Press a key.";
  ScreenModel& display = console.Display();
  PutText(display, ScreenModel::kRows, 1, " " + line, ScreenModel::kColumns, 15, 4);
  display.ShowCursor(false);
  return console.AnyKey() ? Outcome::Ended : Outcome::InputGone;
}

// Shows the node's screen and sends it the sysop's keys until the sysop leaves or the call ends.
Outcome Attach(Console& console, MonitorConnection& node) {
  ScreenModel& display = console.Display();
  BellCount bells;
  Blank(display);
  for (;;) {
    const bool alive = node.Receive();
    if (std::optional<ScreenFrame> frame = node.TakeFrame()) bells.Apply(*frame, display);
    if (!alive) return ShowEnd(console, node);
    if (!console.Wait({node.Fd()}, -1)) return Outcome::InputGone;
    while (std::optional<Key> key = console.NextKey()) {
      if (*key == kDetachKey) return Outcome::Detached;
      if (!node.SendKey(*key)) break;
    }
  }
}

}  // namespace

int RunMonitor(const std::string& doorDirectory, int inputFd, int outputFd) {
  const std::string where = doorDirectory.empty() ? "this directory" : doorDirectory;
  if (!doorDirectory.empty() && ::chdir(doorDirectory.c_str()) != 0) {
    Print(outputFd, "Cannot enter " + where + ": " + std::strerror(errno) + "\n");
    return 1;
  }
  Nodes nodes = ConnectAll();
  if (nodes.empty()) {
    Print(outputFd, "No node is running in " + where + ".\n");
    return 1;
  }
  const bool lone = nodes.size() == 1;
  Outcome outcome = Outcome::Quit;
  {
    Console console(inputFd, outputFd);
    for (;;) {
      std::size_t picked = 0;
      if (!lone) {
        outcome = PickNode(console, nodes, picked);
        if (outcome != Outcome::Picked) break;
      }
      std::unique_ptr<MonitorConnection> node = std::move(nodes[picked]);
      nodes.clear();  // a node not watched is not kept waiting with frames nobody reads
      outcome = Attach(console, *node);
      if (lone || outcome == Outcome::InputGone) break;
      node.reset();
      nodes = ConnectAll();
    }
  }
  if (outcome == Outcome::NoneLeft) Print(outputFd, "No node is running in " + where + ".\n");
  return 0;
}

}  // namespace platform
