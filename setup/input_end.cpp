#include "setup/input_end.hpp"

#include <poll.h>
#include <sys/ioctl.h>

namespace setup {

bool InputEnded(int fd) {
  pollfd watched{fd, POLLIN, 0};
  if (::poll(&watched, 1, 0) <= 0) return false;
  if (watched.revents & POLLNVAL) return true;
  // Readable or hung up with nothing left to read means end of input; bytes still queued
  // behind a hang-up are keys the sysop typed and are taken first.
  int queued = 0;
  if (::ioctl(fd, FIONREAD, &queued) != 0) return true;
  return queued == 0;
}

}  // namespace setup
