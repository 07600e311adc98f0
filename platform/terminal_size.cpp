#include "platform/terminal_size.hpp"

#include <sys/ioctl.h>

namespace platform {

TerminalSize ReadTerminalSize(int fd) {
  winsize size{};
  // Serial consoles and some emulators leave the size at zero: take them for a PC screen.
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return TerminalSize{};
  return TerminalSize{size.ws_col, size.ws_row};
}

}  // namespace platform
