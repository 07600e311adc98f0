/*
 * Checks an inherited descriptor before wrapping it as a caller line, with the cheapest checks
 * first. Each failed check throws LineError naming the handle.
 */
#include "platform/inherited_line.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/stdio_line.hpp"

namespace platform {
namespace {

std::string Handle(int fd) { return "handle " + std::to_string(fd); }

void RequireOpen(int fd) {
  // F_GETFD fails on a number that is not an open descriptor.
  if (fd < 0 || ::fcntl(fd, F_GETFD) < 0) throw LineError(Handle(fd) + " is not an open descriptor");
}

}  // namespace

std::unique_ptr<CallerLine> AdoptSocket(int fd) {
  RequireOpen(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) throw LineError(Handle(fd) + " is not a socket");
  int type = 0;
  socklen_t length = sizeof type;
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) {
    throw LineError(Handle(fd) + " is not a stream socket");
  }
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof peer;
  // getpeername fails on a socket that is not connected, which rules out listening sockets.
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
    throw LineError(Handle(fd) + " is not a connected socket");
  }
  // The one socket descriptor serves both arguments.
  return std::make_unique<StdioLine>(fd, fd);
}

std::unique_ptr<CallerLine> AdoptSerial(int fd, const LineSettings& settings) {
  RequireOpen(fd);
  // isatty gives 1 only for a terminal device.
  if (::isatty(fd) != 1) throw LineError(Handle(fd) + " is not a serial device");
  return SerialLine::Adopt(fd, settings);
}

}  // namespace platform
