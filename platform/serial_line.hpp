#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <termios.h>

#include "platform/caller_line.hpp"

namespace platform {

// The fields of a DOS serial device text such as "COM1:2400,N,8,1,CS,DS,CD".
struct LineSettings {
  std::string device;  // "COM1:"
  long speed = 0;      // 0: keep the device's speed
  char parity = 'N';   // 'N' none, 'E' even, 'O' odd
  int dataBits = 8;
  int stopBits = 1;
};

// Splits a device text; fields that are missing keep their defaults (no speed: the device's own).
LineSettings ParseDeviceText(std::string_view text);

// The modes Open gives a device whose modes are `current`: raw 8-bit input and output, the
// settings' speed (when it is a serial speed) and framing, no flow control, modem lines ignored
// by the driver.
termios LineModes(termios current, const LineSettings& settings);

// A serial device through termios. DTR is raised on open; CTS and carrier come from the
// modem-control ioctls. A device without modem lines (a pseudo-terminal) counts CTS as always
// on and carrier as present until it hangs up. Release clears HUPCL first so that closing does
// not drop DTR. Throws LineError when the device cannot be opened or set.
class SerialLine final : public CallerLine {
 public:
  static std::unique_ptr<SerialLine> Open(const std::string& path, const LineSettings& settings);
  // A descriptor the BBS opened: set up the same way, and given back its modes and flags (the
  // BBS shares them) on release.
  static std::unique_ptr<SerialLine> Adopt(int fd, const LineSettings& settings);
  ~SerialLine() override;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  void Send(std::string_view bytes) override;
  std::optional<unsigned char> Receive() override;
  bool BytesWaiting() override;
  bool Cts() override;
  bool Carrier() override;
  void RaiseDtr() override;
  void Release() override;
  // -1 once the line has hung up, so a waiter never spins on a descriptor that stays readable.
  int WaitDescriptor() const override;
  double ModemPollPeriod() const override;

  // True when the device answers the modem-control ioctls.
  bool HasModemLines() const { return hasModemLines_; }

 private:
  explicit SerialLine(int fd);
  void SetUp(const LineSettings& settings, const std::string& name);
  void Fill();
  int fd_ = -1;
  bool hasModemLines_ = false;
  bool hungUp_ = false;
  std::string received_;
  bool adopted_ = false;
  int adoptedFlags_ = 0;
  termios adoptedModes_{};
};

}  // namespace platform
