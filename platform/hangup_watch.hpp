#pragma once

namespace platform {

// Notices that the BBS has ended the door (SIGHUP, then SIGTERM when the caller has gone).
class HangupWatch {
 public:
  virtual ~HangupWatch() = default;
  virtual bool Received() = 0;
  // Descriptor that becomes readable when a signal arrives, or -1.
  virtual int WaitDescriptor() const = 0;
};

// Blocks SIGHUP and SIGTERM and takes them through a signalfd, so no handler runs
// in the middle of a step: they are looked at between steps like the carrier.
class SignalHangupWatch final : public HangupWatch {
 public:
  SignalHangupWatch();
  ~SignalHangupWatch() override;
  SignalHangupWatch(const SignalHangupWatch&) = delete;
  SignalHangupWatch& operator=(const SignalHangupWatch&) = delete;
  bool Received() override;
  int WaitDescriptor() const override { return fd_; }

 private:
  int fd_ = -1;
  bool received_ = false;
};

class NoHangupWatch final : public HangupWatch {
 public:
  bool Received() override { return false; }
  int WaitDescriptor() const override { return -1; }
};

}  // namespace platform
