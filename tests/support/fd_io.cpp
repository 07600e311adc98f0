/*
 * Timed reads and writes on a file descriptor, each guarded by poll so they work on both blocking
 * and non-blocking descriptors. Both retry on EINTR, and both throw std::runtime_error with the
 * system error text on failure.
 */
#include "support/fd_io.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace testsupport {
namespace {

int Milliseconds(double seconds) {
  return static_cast<int>(std::ceil(std::fmax(0.0, seconds) * 1000.0));
}

std::runtime_error SystemError(const char* what) {
  return std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

ReadResult ReadAvailable(int fd, double timeoutSeconds) {
  ReadResult result;
  int wait = Milliseconds(timeoutSeconds);
  for (;;) {
    // poll before every read so that blocking descriptors work as well.
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, wait);
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) throw SystemError("poll");
    // The time ran out: return whatever came so far, which is empty if nothing came.
    if (polled == 0) return result;
    char buffer[4096];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
      result.bytes.append(buffer, static_cast<std::size_t>(count));
      // After the first bytes arrive, later polls do not wait, so only bytes readable right now
      // are added.
      wait = 0;
    } else if (count == 0 || errno == EIO) {
      result.ended = true;
      return result;
    } else if (errno != EAGAIN && errno != EINTR) {
      throw SystemError("read");
    }
  }
}

void WriteAll(int fd, std::string_view bytes, double timeoutSeconds) {
  while (!bytes.empty()) {
    pollfd ready{fd, POLLOUT, 0};
    // Each poll gets the full timeout again, so the limit applies to each stall, not to the whole
    // write.
    const int polled = ::poll(&ready, 1, Milliseconds(timeoutSeconds));
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) throw SystemError("poll");
    if (polled == 0) throw std::runtime_error("write: nobody reads the other side");
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count > 0) {
      // A partial write drops only the written prefix, and the loop sends the rest.
      bytes.remove_prefix(static_cast<std::size_t>(count));
    } else if (count < 0 && errno != EAGAIN && errno != EINTR) {
      throw SystemError("write");
    }
  }
}

}  // namespace testsupport
