/*
 * Blocks SIGWINCH for the calling thread and reads it through a non-blocking signalfd that the
 * waiter polls. Service drains every queued signal and calls the callback once. The destructor
 * unblocks SIGWINCH only when it was not blocked before the watch.
 */
#include "platform/resize_watch.hpp"

#include <sys/signalfd.h>
#include <unistd.h>

#include <utility>

namespace platform {
namespace {

sigset_t ResizeSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  return set;
}

}  // namespace

ResizeWatch::ResizeWatch(std::function<void()> resized) : resized_(std::move(resized)) {
  const sigset_t set = ResizeSignal();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &set, &before);
  // Remembers the earlier mask, so the destructor leaves an already-blocked signal blocked.
  wasBlocked_ = sigismember(&before, SIGWINCH) == 1;
  // On failure fd_ stays negative and Watch adds nothing, so the callback never runs.
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

ResizeWatch::~ResizeWatch() {
  if (fd_ >= 0) ::close(fd_);
  if (!wasBlocked_) {
    // A resize still pending is then delivered as it would have been without the watch.
    const sigset_t set = ResizeSignal();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
}

void ResizeWatch::Watch(std::vector<pollfd>& fds) const {
  if (fd_ >= 0) fds.push_back(pollfd{fd_, POLLIN, 0});
}

void ResizeWatch::Service() {
  bool resized = false;
  signalfd_siginfo info{};
  while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) resized = true;
  if (resized && resized_) resized_();
}

}  // namespace platform
