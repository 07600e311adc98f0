#pragma once
#include <memory>

#include "platform/caller_line.hpp"
#include "platform/serial_line.hpp"

// Lines the BBS opened and left to the door as descriptors, as DOOR32.SYS hands them over.
namespace platform {

// A connected stream socket. Throws LineError, saying why, when fd is not an open descriptor of
// a connected stream socket.
std::unique_ptr<CallerLine> AdoptSocket(int fd);

// An open serial device (a terminal descriptor), set up like an opened one. Throws LineError,
// saying why, when fd is not an open terminal descriptor.
std::unique_ptr<CallerLine> AdoptSerial(int fd, const LineSettings& settings);

}  // namespace platform
