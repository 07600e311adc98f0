#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.hpp"
#include "platform/monitor_protocol.hpp"
#include "platform/screen_model.hpp"
#include "platform/waiter.hpp"

namespace platform {

// Lets sysops' monitors watch the local screen and type console keys, over a Unix-domain socket
// in a private directory. Nothing here blocks or sleeps: a monitor that falls behind misses
// intermediate screens, never holds up the caller. Only the process's own user and root may
// attach. With no monitor attached, Publish and ReadKey make no system call.
//
//   MonitorServer monitors(waiter, ".piptum");
//   monitors.Listen("1");                  // false: the call goes on without monitors
//   InstallCrashCleanup(monitors);
//   ... at every wait:  monitors.Publish(screen, status); waiter.Wait(...);
//   ... with the console keys:  while (auto key = monitors.ReadKey()) ...
//   monitors.End("Carrier Dropped");
class MonitorServer final : public WakeSource {
 public:
  static constexpr std::size_t kMaxMonitors = 8;
  static constexpr std::size_t kMaxQueuedKeys = 64;

  // `directory` holds the sockets; relative to the working directory, so that socket paths stay
  // short (an absolute one works when it is short enough).
  MonitorServer(Waiter& waiter, std::string directory);
  // Ends as End("") does when End was not called.
  ~MonitorServer() override;
  MonitorServer(const MonitorServer&) = delete;
  MonitorServer& operator=(const MonitorServer&) = delete;

  // Makes the directory (mode 0700) when missing and listens on `<directory>/node<name>.sock`,
  // mode 0600; a file of that name nobody listens on is replaced, and when a live process listens
  // there the name gets "-<process id>" added. `nodeName` is the node number, or any other short
  // text of letters, digits, '-' and '_'. False when the directory is not a real one owned by this
  // user or no socket can be made; the server then stays idle.
  bool Listen(const std::string& nodeName);
  // The socket's path as bound, empty when not listening.
  const std::string& SocketPath() const { return path_; }

  // Takes the one line (no line end) said about the first refused peer, instead of standard
  // error: where that is the caller's own terminal, the owner can drop it.
  using RefusalLog = std::function<void(std::string_view line)>;
  void SetRefusalLog(RefusalLog log) { refusalLog_ = std::move(log); }

  // Sends each monitor the screen when it changed (Version, Bells) and the status when it changed
  // since what that monitor last got. Keeps both for monitors that attach later.
  void Publish(const ScreenModel& screen, const NodeStatus& status);
  // The next console key any monitor typed.
  std::optional<Key> ReadKey();
  // Tells every monitor why the call ended (best effort), closes them and removes the socket.
  // Later calls do nothing.
  void End(std::string_view reason);

  std::size_t MonitorCount() const { return monitors_.size(); }

  void Watch(std::vector<pollfd>& fds) const override;
  // Accepts and checks new monitors, takes their keys and writes what is waiting for them.
  void Service() override;

 private:
  struct Monitor;

  bool Bind(const std::string& path);
  void Accept();
  bool CheckPeer(int fd);
  bool Read(Monitor& monitor);
  void Queue(Monitor& monitor);
  bool Flush(Monitor& monitor);

  Waiter& waiter_;
  std::string directory_;
  std::string path_;
  std::string absolutePath_;  // for removing it whatever the working directory is by then
  int listenFd_ = -1;
  bool ended_ = false;
  bool refusalLogged_ = false;
  RefusalLog refusalLog_;
  std::vector<std::unique_ptr<Monitor>> monitors_;
  std::deque<Key> keys_;

  bool published_ = false;
  ScreenModel screen_;
  NodeStatus status_;
  std::string frameBytes_;  // screen_ encoded, empty until a monitor needs it
};

// Makes the socket go away if the process dies from a catchable fatal signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGINT); the signal then ends the process as it would have.
// Call after a successful Listen; End undoes it.
void InstallCrashCleanup(const MonitorServer& server);

}  // namespace platform
