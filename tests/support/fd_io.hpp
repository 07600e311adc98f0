#pragma once
#include <string>
#include <string_view>

namespace testsupport {

struct ReadResult {
  std::string bytes;
  bool ended = false;  // end of file, or the other side of a pseudo-terminal is gone (EIO)
};

// Waits up to `timeoutSeconds` for the first byte, then takes everything readable right now.
ReadResult ReadAvailable(int fd, double timeoutSeconds);

// Writes every byte, waiting while the descriptor is full; throws std::runtime_error when the
// reader takes nothing for `timeoutSeconds` or the write fails.
void WriteAll(int fd, std::string_view bytes, double timeoutSeconds);

}  // namespace testsupport
