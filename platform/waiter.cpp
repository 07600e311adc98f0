#include "platform/waiter.hpp"

#include <poll.h>

#include <cerrno>
#include <cmath>

namespace platform {

void PollWaiter::Wait(const std::vector<int>& descriptors, double seconds) {
  std::vector<pollfd> fds;
  for (int fd : descriptors) {
    if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
  }
  const double clamped = std::fmax(0.0, std::fmin(seconds, 3600.0));
  const int timeout = static_cast<int>(std::ceil(clamped * 1000.0));
  // EINTR just ends the wait early; the caller looks at everything again anyway.
  ::poll(fds.data(), fds.size(), timeout);
}

}  // namespace platform
