#include "platform/terminal_console.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>

namespace platform {
namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool WaitReadable(int fd, int milliseconds) {
  pollfd in{fd, POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&in, 1, milliseconds);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// Feeds what the terminal has sent; false at the end of input or on an error.
bool ReadInto(int fd, KeyDecoder& decoder) {
  char bytes[256];
  ssize_t count = 0;
  do {
    count = read(fd, bytes, sizeof bytes);
  } while (count < 0 && errno == EINTR);
  if (count <= 0) return false;
  decoder.Feed(std::string_view(bytes, static_cast<std::size_t>(count)), Now());
  return true;
}

// One millisecond over, so that after the wait the decoder surely counts the ESC as timed out.
const int kEscWaitMs = static_cast<int>(std::ceil(KeyDecoder::kEscTimeout * 1000)) + 1;

}  // namespace

bool IsTerminal(int fd) { return isatty(fd) == 1; }

RawTerminalMode::RawTerminalMode(int fd) : fd_(fd) {
  if (!IsTerminal(fd_) || tcgetattr(fd_, &saved_) != 0) return;
  termios raw = saved_;
  cfmakeraw(&raw);
  active_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
}

RawTerminalMode::~RawTerminalMode() { Restore(); }

void RawTerminalMode::Restore() {
  if (!active_) return;
  active_ = false;
  // Not TCSADRAIN: waiting for output to drain could hang on a terminal that has gone away.
  tcsetattr(fd_, TCSANOW, &saved_);
}

TerminalKeyboard::TerminalKeyboard(int inputFd) : fd_(inputFd) {}

std::optional<Key> TerminalKeyboard::ReadKey() {
  if (auto key = decoder_.Next(Now())) return key;
  if (fd_ < 0) return std::nullopt;
  if (WaitReadable(fd_, 0) && ReadInto(fd_, decoder_)) {
    if (auto key = decoder_.Next(Now())) return key;
  }
  // A key's sequence may come in pieces: give the rest a moment before taking the ESC alone.
  while (decoder_.Pending()) {
    if (!WaitReadable(fd_, kEscWaitMs) || !ReadInto(fd_, decoder_)) return decoder_.Next(Now());
    if (auto key = decoder_.Next(Now())) return key;
  }
  return std::nullopt;
}

}  // namespace platform
