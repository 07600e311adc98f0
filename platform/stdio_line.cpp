#include "platform/stdio_line.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr int kStalledSendMilliseconds = 30000;
// Bytes the caller may type ahead before the door stops reading them in.
constexpr std::size_t kReceiveLimit = 1 << 16;

std::string SystemReason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// The caller's side has gone: a hung-up terminal, or a socket the peer closed or reset.
bool CallerGone(int error) {
  return error == EIO || error == EPIPE || error == ECONNRESET || error == ENOTCONN || error == ETIMEDOUT;
}

}  // namespace

StdioLine::StdioLine(int inputFd, int outputFd) : in_(inputFd), out_(outputFd) {
  struct stat status {};
  socket_ = ::fstat(out_, &status) == 0 && S_ISSOCK(status.st_mode);
  if (::isatty(in_) == 0 || ::tcgetattr(in_, &saved_) != 0) return;
  termios raw = saved_;
  // Raw also leaves output processing off, so CR LF reach the caller exactly as sent.
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  madeRaw_ = ::tcsetattr(in_, TCSANOW, &raw) == 0;
}

StdioLine::~StdioLine() { Release(); }

void StdioLine::Fill() {
  if (ended_ || received_.size() - taken_ >= kReceiveLimit) return;
  // poll rather than O_NONBLOCK: the descriptor is shared with the BBS.
  pollfd ready{in_, POLLIN, 0};
  if (::poll(&ready, 1, 0) <= 0) return;
  if ((ready.revents & POLLIN) == 0) {
    if ((ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) ended_ = true;
    return;
  }
  char buffer[4096];
  const ssize_t count = ::read(in_, buffer, sizeof buffer);
  if (count > 0) {
    received_.append(buffer, static_cast<std::size_t>(count));
  } else if (count == 0 || CallerGone(errno)) {
    ended_ = true;
  } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
    throw LineError(SystemReason("receive failed", errno));
  }
}

std::optional<unsigned char> StdioLine::Receive() {
  if (!BytesWaiting()) return std::nullopt;
  const auto byte = static_cast<unsigned char>(received_[taken_++]);
  if (taken_ == received_.size()) {
    received_.clear();
    taken_ = 0;
  }
  return byte;
}

bool StdioLine::BytesWaiting() {
  if (received_.empty()) Fill();
  return !received_.empty();
}

void StdioLine::Send(std::string_view bytes) {
  while (!bytes.empty() && !outputGone_) {
    const ssize_t count = socket_ ? ::send(out_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                                  : ::write(out_, bytes.data(), bytes.size());
    if (count >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (errno == EINTR) continue;
    if (CallerGone(errno)) {
      outputGone_ = true;
      return;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) throw LineError(SystemReason("send failed", errno));
    pollfd ready{out_, POLLOUT, 0};
    const int result = ::poll(&ready, 1, kStalledSendMilliseconds);
    if (result == 0) throw LineError("send failed: the caller accepts no more data");
    if (result > 0 && (ready.revents & (POLLHUP | POLLERR)) != 0) outputGone_ = true;
  }
}

bool StdioLine::Carrier() {
  Fill();
  // Keys typed before the end of input still count, so a scripted caller is heard out.
  return !outputGone_ && !(ended_ && received_.empty());
}

void StdioLine::Release() {
  if (released_) return;
  released_ = true;
  if (madeRaw_) ::tcsetattr(in_, TCSANOW, &saved_);
}

int StdioLine::WaitDescriptor() const { return ended_ || outputGone_ ? -1 : in_; }

}  // namespace platform
