#pragma once
#include <string>
#include <termios.h>

#include "platform/caller_line.hpp"

namespace platform {

// The caller on descriptors the BBS hands over: standard input/output, as Linux BBS packages run
// native doors (usually a pseudo-terminal in its default cooked, echoing modes), or a connected
// socket (the same descriptor twice). A terminal on input is made raw for the call and given back
// its modes on release; the descriptors are never closed, they are the BBS's. Carrier is present
// until hang-up (a closed or reset socket included), or until end of input once the keys before
// it have been taken; CTS is always on; DTR has no meaning here.
class StdioLine final : public CallerLine {
 public:
  StdioLine(int inputFd, int outputFd);
  ~StdioLine() override;
  StdioLine(const StdioLine&) = delete;
  StdioLine& operator=(const StdioLine&) = delete;

  void Send(std::string_view bytes) override;
  std::optional<unsigned char> Receive() override;
  bool BytesWaiting() override;
  bool Cts() override { return true; }
  bool Carrier() override;
  void RaiseDtr() override {}
  void Release() override;
  // -1 after end of input, which would otherwise read as ready for ever.
  int WaitDescriptor() const override;
  double ModemPollPeriod() const override { return 0; }

 private:
  void Fill();
  int in_;
  int out_;
  bool madeRaw_ = false;
  bool socket_ = false;  // sends never block the door: MSG_DONTWAIT, without touching shared flags
  termios saved_{};
  bool ended_ = false;       // end of input, or the terminal hung up
  bool outputGone_ = false;  // the caller's side refused output (EPIPE, EIO)
  bool released_ = false;
  std::string received_;
  std::size_t taken_ = 0;  // bytes of received_ already given out
};

}  // namespace platform
