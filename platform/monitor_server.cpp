/*
 * Serves monitors over a Unix-domain stream socket, all without blocking. Listen binds the socket
 * in a private directory and adds the server to the waiter, whose polling uses Watch and then
 * calls Service to accept peers, read their keys and flush output. Publish keeps the newest screen
 * and status; Queue puts each into a per-monitor slot that a newer one overwrites, and Flush moves
 * both slots into the outgoing bytes only once earlier bytes are fully sent. Encoded frame bytes
 * are shared across monitors and rebuilt only after the screen changes. End sends each monitor a
 * last End message, closes everything and removes the socket file.
 */
#include "platform/monitor_server.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/crash_cleanup.hpp"

namespace platform {
namespace {

// Enough to take what a monitor sends without letting one that floods keep the door busy.
constexpr int kMaxReadsPerService = 16;
constexpr int kMaxAcceptsPerService = 16;
// How many connections the kernel holds before Accept takes them.
constexpr int kBacklog = 8;

bool IsNodeName(const std::string& name) {
  // One to 32 ASCII letters, digits, '-' or '_', so the name cannot contain '/' or '.' and leave
  // the directory.
  return !name.empty() && name.size() <= 32 && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
         });
}

// The directory must be a real one (not a link) of this user's, so that nobody else can reach
// the sockets in it or swap it for somewhere else.
bool PrivateDirectory(const std::string& directory) {
  // An existing entry is fine; lstat then shows whether it is really a directory and not a link to
  // one.
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (::lstat(directory.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  // A directory of the right owner but wider mode is narrowed to 0700 rather than refused.
  if ((info.st_mode & 07777) != 0700) ::chmod(directory.c_str(), 0700);
  return true;
}

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  // The path and its terminating NUL must fit in sun_path; an empty path is refused.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A socket file that refuses connections was left by a process that is gone.
bool IsStale(const std::string& path, const sockaddr_un& address) {
  struct stat info {};
  // Only an existing socket file is probed; anything else at the path is left alone.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  // Only ECONNREFUSED counts as stale; any other failure, or a successful connect, is taken as a
  // live listener.
  const bool refused =
      ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED;
  ::close(probe);
  return refused;
}

}  // namespace

// Owns one accepted connection; destroying it, as erasing from monitors_ does, closes the
// descriptor.
struct MonitorServer::Monitor {
  explicit Monitor(int descriptor) : fd(descriptor) {}
  ~Monitor() { ::close(fd); }
  Monitor(const Monitor&) = delete;
  Monitor& operator=(const Monitor&) = delete;

  // Watch asks for POLLOUT only while this is true, so a monitor with nothing to send does not
  // keep waking the wait.
  bool Pending() const { return !out.empty() || !status.empty() || !frame.empty(); }

  int fd;
  MonitorDecoder decoder;
  std::string out;     // the rest of messages already begun: they go whole and in order
  std::string status;  // the newest Status not yet begun
  std::string frame;   // the newest Frame not yet begun: a newer one replaces it
  bool hasStatus = false;
  // The status, screen version and bell count last queued for this monitor, so Queue skips what it
  // already has.
  NodeStatus sentStatus;
  bool hasFrame = false;
  unsigned long frameVersion = 0;
  int frameBells = 0;
};

// No socket exists until Listen succeeds.
MonitorServer::MonitorServer(Waiter& waiter, std::string directory)
    : waiter_(waiter), directory_(std::move(directory)) {}

MonitorServer::~MonitorServer() {
  // End does nothing when it already ran, so the destructor never sends a second End.
  End("");
  waiter_.RemoveSource(*this);
}

bool MonitorServer::Listen(const std::string& nodeName) {
  // A second Listen while listening is a success with no new socket; after End it always fails.
  if (listenFd_ >= 0) return true;
  if (ended_ || !IsNodeName(nodeName) || !PrivateDirectory(directory_)) return false;
  const std::string base = directory_ + "/node" + nodeName;
  // For node "1" this tries ".piptum/node1.sock" first, then ".piptum/node1-<pid>.sock" when a
  // live process holds the first.
  if (!Bind(base + ".sock") && !Bind(base + "-" + std::to_string(::getpid()) + ".sock")) return false;
  waiter_.AddSource(*this);
  return true;
}

bool MonitorServer::Bind(const std::string& path) {
  sockaddr_un address;
  if (!MakeAddress(path, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const auto bind = [&] { return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
  bool bound = bind();
  // Only a stale socket file is unlinked, and the bind is retried just once.
  if (!bound && errno == EADDRINUSE && IsStale(path, address)) {
    ::unlink(path.c_str());
    bound = bind();
  }
  if (!bound) {
    ::close(fd);
    return false;
  }
  // The directory already keeps others out; the file's own mode says the same to anyone who looks.
  if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, kBacklog) != 0) {
    ::unlink(path.c_str());
    ::close(fd);
    return false;
  }
  listenFd_ = fd;
  path_ = path;
  std::error_code error;
  // If the absolute path cannot be worked out, the relative one is kept for removal.
  absolutePath_ = std::filesystem::absolute(path, error).string();
  if (error) absolutePath_ = path;
  return true;
}

void MonitorServer::Publish(const ScreenModel& screen, const NodeStatus& status) {
  // The screen is copied only when its version or bell count moved; clearing frameBytes_ makes
  // Queue encode the new screen once for all monitors.
  if (!published_ || screen.Version() != screen_.Version() || screen.Bells() != screen_.Bells()) {
    screen_ = screen;
    frameBytes_.clear();
  }
  if (!published_ || status != status_) status_ = status;
  published_ = true;
  // With nobody attached the state is only kept, and no system call is made.
  if (monitors_.empty()) return;
  std::erase_if(monitors_, [this](const std::unique_ptr<Monitor>& monitor) {
    // Each monitor gets the newest state and is written to at once; one whose socket failed is
    // erased, closing it.
    Queue(*monitor);
    return !Flush(*monitor);
  });
}

std::optional<Key> MonitorServer::ReadKey() {
  // Keys come out in the order monitors' messages were read, from any monitor.
  if (keys_.empty()) return std::nullopt;
  Key key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void MonitorServer::End(std::string_view reason) {
  // `ended_` also stops Listen from starting again afterwards.
  if (ended_) return;
  ended_ = true;
  const std::string end = EncodeMessage(EndMessage{std::string(reason)});
  for (const std::unique_ptr<Monitor>& monitor : monitors_) {
    // Unread input would make the close a reset, which may cost the monitor the End message.
    Read(*monitor);
    // Bytes already begun go first, then the queued status and frame, then End, so every message
    // reaches the monitor whole and in order.
    monitor->out += monitor->status + monitor->frame + end;
    monitor->status.clear();
    monitor->frame.clear();
    Flush(*monitor);
  }
  // Clearing the list closes every monitor's socket, whether or not the End message left.
  monitors_.clear();
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(absolutePath_.c_str());
    ForgetFileOnCrash(absolutePath_);
    path_.clear();
  }
  waiter_.RemoveSource(*this);
}

void MonitorServer::Watch(std::vector<pollfd>& fds) const {
  if (listenFd_ < 0) return;
  // Nothing is watched before Listen or after End.
  fds.push_back(pollfd{listenFd_, POLLIN, 0});
  for (const std::unique_ptr<Monitor>& monitor : monitors_) {
    fds.push_back(pollfd{monitor->fd, static_cast<short>(POLLIN | (monitor->Pending() ? POLLOUT : 0)), 0});
  }
}

void MonitorServer::Service() {
  if (listenFd_ < 0) return;
  Accept();
  std::erase_if(monitors_, [this](const std::unique_ptr<Monitor>& monitor) {
    // A monitor that closed, sent something other than keys, or whose send failed is erased,
    // closing its socket.
    return !Read(*monitor) || !Flush(*monitor);
  });
}

void MonitorServer::Accept() {
  // At most 16 tries per service; interrupted or aborted accepts use up a try, and any other error
  // (no more pending) stops.
  for (int i = 0; i < kMaxAcceptsPerService; ++i) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    // A refused peer or one over kMaxMonitors is closed straight away, without being told why.
    if (!CheckPeer(fd) || monitors_.size() >= kMaxMonitors) {
      ::close(fd);
      continue;
    }
    auto monitor = std::make_unique<Monitor>(fd);
    // A new monitor gets the current status and screen right away; if that first write fails it is
    // dropped.
    Queue(*monitor);
    if (Flush(*monitor)) monitors_.push_back(std::move(monitor));
  }
}

bool MonitorServer::CheckPeer(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  // The kernel reports the connecting process's user; only the same effective user or root passes.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  const uid_t self = ::geteuid();
  if (peer.uid == self || peer.uid == 0) return true;
  // Only the first refusal is reported, so repeated attempts cannot flood the log.
  if (!refusalLogged_) {
    refusalLogged_ = true;
    const std::string line = "monitor: refused a connection from user " + std::to_string(peer.uid) + "; only user " +
                             std::to_string(self) + " and root may watch";
    if (refusalLog_) {
      refusalLog_(line);
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
  }
  return false;
}

bool MonitorServer::Read(Monitor& monitor) {
  char bytes[512];
  // Up to 16 reads of 512 bytes per service, so one monitor cannot take more than 8 KiB of the
  // door's time per wake.
  for (int i = 0; i < kMaxReadsPerService; ++i) {
    const ssize_t count = ::recv(monitor.fd, bytes, sizeof bytes, MSG_DONTWAIT);
    // Zero bytes means the monitor closed its end.
    if (count == 0) return false;
    if (count < 0) {
      if (errno == EINTR) continue;
      // No more data right now keeps the monitor; any other error drops it.
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    monitor.decoder.Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
    while (std::optional<MonitorMessage> message = monitor.decoder.Next()) {
      const KeyMessage* key = std::get_if<KeyMessage>(&*message);
      // A Status, Frame or End from a monitor drops that monitor.
      if (key == nullptr) return false;  // only keys come this way
      // A full queue drops keys, as a PC's keyboard buffer does.
      if (keys_.size() < kMaxQueuedKeys) keys_.push_back(key->key);
    }
    // Next gave nothing either because more bytes are needed or because the stream went bad; only
    // the second ends the monitor.
    if (monitor.decoder.Malformed()) return false;
  }
  return true;
}

void MonitorServer::Queue(Monitor& monitor) {
  // Before the first Publish there is nothing to send, so a monitor attaching early waits for it.
  if (!published_) return;
  if (!monitor.hasStatus || monitor.sentStatus != status_) {
    // A newer status overwrites an older one not yet begun, so only the latest goes out.
    monitor.status = EncodeMessage(status_);
    monitor.sentStatus = status_;
    monitor.hasStatus = true;
  }
  if (!monitor.hasFrame || monitor.frameVersion != screen_.Version() || monitor.frameBells != screen_.Bells()) {
    // The encoded frame is built at most once per screen change and copied to each monitor that
    // needs it.
    if (frameBytes_.empty()) frameBytes_ = EncodeMessage(FrameOf(screen_));
    monitor.frame = frameBytes_;
    monitor.frameVersion = screen_.Version();
    monitor.frameBells = screen_.Bells();
    monitor.hasFrame = true;
  }
}

// Writes what the socket takes now. False when the monitor is gone.
bool MonitorServer::Flush(Monitor& monitor) {
  for (;;) {
    // New slots are taken only when earlier bytes are all gone, so a half-sent message is never
    // interleaved with another; status goes before frame.
    if (monitor.out.empty()) {
      monitor.out = std::move(monitor.status) + monitor.frame;
      monitor.status.clear();
      monitor.frame.clear();
    }
    if (monitor.out.empty()) return true;
    // MSG_NOSIGNAL makes a closed peer give an error instead of SIGPIPE.
    const ssize_t count = ::send(monitor.fd, monitor.out.data(), monitor.out.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (count > 0) {
      monitor.out.erase(0, static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      // A full socket keeps the monitor with the rest left in `out`; a zero-byte send or any other
      // error drops it.
      return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }
}

void InstallCrashCleanup(const MonitorServer& server) {
  // Nothing is registered when the server is not listening.
  if (!server.SocketPath().empty()) RemoveFileOnCrash(server.SocketPath());
}

}  // namespace platform
