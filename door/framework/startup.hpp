#pragma once
#include <functional>
#include <memory>
#include <string>

#include "door/framework/door.hpp"
#include "platform/serial_line.hpp"

namespace door {

// How this call is reached and told about, from piptum's command line. An option given here
// wins over what the drop file says.
struct CallOptions {
  enum class Kind { Serial, Stdio, Socket };
  Kind kind = Kind::Serial;  // Serial: the line the drop file names
  std::string portOverride;  // --port DEVICE: used for COM1: and COM2:
  int socketFd = -1;         // --socket FD
  bool raw = false;          // --raw: a socket carries plain bytes, not telnet
  bool utf8 = false;         // --utf8: the caller's terminal speaks UTF-8
  std::string dropFile;      // --dropfile PATH, instead of configuration line 5
  std::string node;          // --node N
  std::string pageLines;     // the LINES variable: a DOOR32.SYS caller's page length

  // How lines are opened; replaced in tests.
  std::function<std::unique_ptr<platform::CallerLine>(const std::string& path, const platform::LineSettings&)>
      openSerial;
  std::function<std::unique_ptr<platform::CallerLine>()> openStdio;
  std::function<std::unique_ptr<platform::CallerLine>(int fd)> adoptSocket;
  std::function<std::unique_ptr<platform::CallerLine>(int fd, const platform::LineSettings&)> adoptSerial;
};

// The options with the real lines behind them.
CallOptions WithSystemLines(CallOptions options);

// The device a DOS port name stands for ("COM1:" -> /dev/ttyS0), honouring --port.
std::string DevicePathFor(const std::string& comPort, const CallOptions& options);

// Fills CallerInfo from the command line, the configuration file and the drop file, opens the
// caller's line and arms the sysop keys. Failures come out as RuntimeFailure for the error trap.
void Startup(Door& door, const std::string& commandLine, const CallOptions& options);

}  // namespace door
