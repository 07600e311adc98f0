#pragma once
#include <poll.h>

#include <vector>

namespace platform {

// Something a wait must also watch and look after when it stirs, beside the descriptors the
// program asks for: the monitors' sockets, the terminal's resize signal.
class WakeSource {
 public:
  virtual ~WakeSource() = default;
  // Appends the descriptors and events to watch now.
  virtual void Watch(std::vector<pollfd>& fds) const = 0;
  // Called after a wait in which one of them stirred; never blocks.
  virtual void Service() = 0;
};

// Sleeps until input may be waiting or a time has passed, so that waiting costs no processor time.
class Waiter {
 public:
  virtual ~Waiter() = default;
  // Returns when one of the descriptors is readable (or hung up), or after at most `seconds`.
  virtual void Wait(const std::vector<int>& descriptors, double seconds) = 0;
  // Watched by every later wait, for as long as the source lives (it removes itself first).
  void AddSource(WakeSource& source) { sources_.push_back(&source); }
  void RemoveSource(WakeSource& source) { std::erase(sources_, &source); }

 protected:
  const std::vector<WakeSource*>& Sources() const { return sources_; }

 private:
  std::vector<WakeSource*> sources_;
};

class PollWaiter final : public Waiter {
 public:
  void Wait(const std::vector<int>& descriptors, double seconds) override;
};

}  // namespace platform
