/*
 * Takes SIGHUP and SIGTERM as data on a non-blocking signalfd instead of through a handler.
 * `Received` latches once any signal has been read.
 */
#include "platform/hangup_watch.hpp"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

SignalHangupWatch::SignalHangupWatch() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTERM);
  // The signals must be blocked before the signalfd is created, or their default action would end
  // the process.
  sigprocmask(SIG_BLOCK, &set, nullptr);
  // If this fails, fd_ is -1 and `Received` stays false.
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

SignalHangupWatch::~SignalHangupWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool SignalHangupWatch::Received() {
  if (received_ || fd_ < 0) return received_;
  signalfd_siginfo info{};
  while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) received_ = true;
  return received_;
}

}  // namespace platform
