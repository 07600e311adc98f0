#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A send or receive on the caller's line failed (the device is gone or refused the bytes).
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The caller's connection: a serial device, or standard input/output under a BBS.
class CallerLine {
 public:
  virtual ~CallerLine() = default;
  // Sends every byte or throws LineError. A caller that has gone counts as no carrier, not an error.
  virtual void Send(std::string_view bytes) = 0;
  // One received byte when one is waiting; never blocks.
  virtual std::optional<unsigned char> Receive() = 0;
  virtual bool BytesWaiting() = 0;
  // Clear to send: the modem may accept data.
  virtual bool Cts() = 0;
  // Carrier detect: the caller is still connected.
  virtual bool Carrier() = 0;
  virtual void RaiseDtr() = 0;
  // Closes the device without dropping DTR, so the modem keeps the caller for the BBS.
  virtual void Release() = 0;
  // Descriptor to sleep on in poll() until bytes arrive, or -1.
  virtual int WaitDescriptor() const = 0;
  // Seconds after which modem lines must be read again while waiting; 0 when poll() says it all.
  virtual double ModemPollPeriod() const = 0;
};

}  // namespace platform
