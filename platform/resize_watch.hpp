#pragma once
#include <signal.h>

#include <functional>
#include <vector>

#include "platform/waiter.hpp"

namespace platform {

// Notices that the controlling terminal changed size. SIGWINCH is blocked and taken through a
// signalfd, so nothing runs in the middle of a step: the wait that it wakes calls `resized`.
// Add it to the waiter (Waiter::AddSource) and remove it before it goes.
class ResizeWatch final : public WakeSource {
 public:
  explicit ResizeWatch(std::function<void()> resized);
  ~ResizeWatch() override;
  ResizeWatch(const ResizeWatch&) = delete;
  ResizeWatch& operator=(const ResizeWatch&) = delete;

  void Watch(std::vector<pollfd>& fds) const override;
  // Takes every pending resize and calls `resized` once for them.
  void Service() override;

 private:
  std::function<void()> resized_;
  int fd_ = -1;
  bool wasBlocked_ = false;
};

}  // namespace platform
