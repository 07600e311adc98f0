#pragma once

namespace platform {

struct TerminalSize {
  int columns = 80;
  int rows = 25;
  bool operator==(const TerminalSize&) const = default;
};

// The size a terminal reports; 80x25 when it reports none (0x0, or not a terminal).
TerminalSize ReadTerminalSize(int fd);

}  // namespace platform
