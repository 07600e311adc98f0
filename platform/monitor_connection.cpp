/*
 * Client end of a door's monitor socket. `Open` connects, and `Receive` drains what has arrived,
 * keeping the latest status and the latest frame. `TakeFrame` hands that frame out once, and
 * `SendKey` sends a key. `gone_` latches on end of stream, a socket error, an end message, an
 * unexpected message or malformed data. After that, `Receive` and `SendKey` return false without
 * touching the socket.
 */
#include "platform/monitor_connection.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <variant>

namespace platform {
namespace {

constexpr int kSendWaitMs = 1000;

}  // namespace

std::unique_ptr<MonitorConnection> MonitorConnection::Open(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating NUL.
  if (path.empty() || path.size() >= sizeof address.sun_path) return nullptr;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Non-blocking, so that a door too busy to accept cannot hold the monitor at connect.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // A connect that cannot complete at once fails here, and the node counts as not running.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<MonitorConnection>(new MonitorConnection(fd, path));
}

MonitorConnection::~MonitorConnection() { ::close(fd_); }

bool MonitorConnection::Receive() {
  char bytes[8192];
  while (!gone_) {
    const ssize_t count = ::recv(fd_, bytes, sizeof bytes, MSG_DONTWAIT);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (count <= 0) {
      gone_ = true;
      break;
    }
    decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
    while (std::optional<MonitorMessage> message = decoder_.Next()) {
      if (auto* status = std::get_if<NodeStatus>(&*message)) {
        status_ = std::move(*status);
      } else if (auto* frame = std::get_if<ScreenFrame>(&*message)) {
        // A newer frame overwrites one not yet taken, so only the newest is drawn.
        frame_ = std::move(*frame);
      } else if (auto* end = std::get_if<EndMessage>(&*message)) {
        endReason_ = std::move(end->reason);
        gone_ = true;
        // Messages decoded after the end message are dropped.
        break;
      } else {
        gone_ = true;  // keys do not come this way
        break;
      }
    }
    if (decoder_.Malformed()) gone_ = true;
  }
  return !gone_;
}

std::optional<ScreenFrame> MonitorConnection::TakeFrame() {
  std::optional<ScreenFrame> frame = std::move(frame_);
  // A moved-from optional still holds a value, so it is reset to stop the same frame being taken
  // twice.
  frame_.reset();
  return frame;
}

bool MonitorConnection::SendKey(const Key& key) {
  std::string bytes = EncodeMessage(KeyMessage{key});
  std::string_view rest = bytes;
  while (!rest.empty() && !gone_) {
    // MSG_NOSIGNAL makes a closed door an EPIPE error rather than a SIGPIPE.
    const ssize_t count = ::send(fd_, rest.data(), rest.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (count > 0) {
      rest.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd_, POLLOUT, 0};
      const int ready = ::poll(&out, 1, kSendWaitMs);
      // A full socket waits up to kSendWaitMs for room. A timeout or any other poll failure marks
      // the node gone.
      if (ready > 0 || (ready < 0 && errno == EINTR)) continue;
    }
    gone_ = true;
  }
  return !gone_;
}

}  // namespace platform
