#pragma once
#include <vector>

namespace platform {

// Sleeps until input may be waiting or a time has passed, so that waiting costs no processor time.
class Waiter {
 public:
  virtual ~Waiter() = default;
  // Returns when one of the descriptors is readable (or hung up), or after at most `seconds`.
  virtual void Wait(const std::vector<int>& descriptors, double seconds) = 0;
};

class PollWaiter final : public Waiter {
 public:
  void Wait(const std::vector<int>& descriptors, double seconds) override;
};

}  // namespace platform
