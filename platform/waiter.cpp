#include "platform/waiter.hpp"

#include <cerrno>
#include <cmath>
#include <cstddef>

namespace platform {

void PollWaiter::Wait(const std::vector<int>& descriptors, double seconds) {
  std::vector<pollfd> fds;
  for (int fd : descriptors) {
    if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
  }
  std::vector<std::size_t> starts;  // where each source's descriptors begin in fds
  for (const WakeSource* source : Sources()) {
    starts.push_back(fds.size());
    source->Watch(fds);
  }
  const double clamped = std::fmax(0.0, std::fmin(seconds, 3600.0));
  const int timeout = static_cast<int>(std::ceil(clamped * 1000.0));
  // EINTR just ends the wait early; the caller looks at everything again anyway.
  if (::poll(fds.data(), fds.size(), timeout) <= 0) return;
  const std::vector<WakeSource*> sources = Sources();  // a source may remove itself while serviced
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : fds.size();
    for (std::size_t j = starts[i]; j < end; ++j) {
      if (fds[j].revents != 0) {
        sources[i]->Service();
        break;
      }
    }
  }
}

}  // namespace platform
