#pragma once
#include <functional>
#include <memory>
#include <string>

#include "door/framework/door.hpp"
#include "platform/serial_line.hpp"

namespace door {

// How the caller's line is reached, from piptum's command line.
struct LineChoice {
  enum class Kind { Serial, Stdio };
  Kind kind = Kind::Serial;
  std::string portOverride;  // --port DEVICE: used for COM1: and COM2:
  // Opens a serial device; replaced in tests.
  std::function<std::unique_ptr<platform::CallerLine>(const std::string& path, const platform::LineSettings&)>
      openSerial;
  // Opens standard input/output; replaced in tests.
  std::function<std::unique_ptr<platform::CallerLine>()> openStdio;
};

// The device a DOS port name stands for ("COM1:" -> /dev/ttyS0), honouring --port.
std::string DevicePathFor(const std::string& comPort, const LineChoice& choice);

// Fills CallerInfo from the command line, the configuration file and the drop file, opens the
// caller's line and arms the sysop keys. Failures come out as RuntimeFailure for the error trap.
void Startup(Door& door, const std::string& commandLine, const LineChoice& choice);

}  // namespace door
