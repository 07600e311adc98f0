/*
 * Opens a pseudo-terminal master and records the slave path for the code under test to open. Reads
 * and writes on the master go through the fd_io helpers, each with a time limit.
 */
#include "support/pty_pair.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "support/fd_io.hpp"

namespace testsupport {

PtyPair::PtyPair() {
  // O_NOCTTY keeps the master from becoming the test's controlling terminal, and O_CLOEXEC keeps
  // started programs from inheriting it.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char path[128] = {};
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, path, sizeof path) != 0) {
    // errno is captured before close can overwrite it.
    const std::string reason = std::strerror(errno);
    if (master_ >= 0) ::close(master_);
    throw std::runtime_error("cannot make a pseudo-terminal: " + reason);
  }
  slavePath_ = path;
  // Sets 25 rows by 80 columns.
  const winsize size{25, 80, 0, 0};
  ::ioctl(master_, TIOCSWINSZ, &size);
}

PtyPair::~PtyPair() { CloseMaster(); }

// The write throws if nobody reads for 5 seconds.
void PtyPair::Write(std::string_view bytes) { WriteAll(master_, bytes, 5.0); }

std::string PtyPair::Read(double timeoutSeconds) {
  return ReadAvailable(master_, timeoutSeconds).bytes;
}

std::string PtyPair::ReadCount(std::size_t count, double timeoutSeconds) {
  // One deadline covers all the reads, and each ReadAvailable gets only the time still left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  std::string bytes;
  while (bytes.size() < count) {
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    ReadResult result = ReadAvailable(master_, left);
    bytes += result.bytes;
    // After the end, no more bytes can come, so waiting longer is pointless.
    if (result.ended) break;
  }
  return bytes;
}

void PtyPair::CloseMaster() {
  if (master_ < 0) return;
  ::close(master_);
  // Marking the master closed with -1 makes later calls, and the destructor, skip the close.
  master_ = -1;
}

}  // namespace testsupport
