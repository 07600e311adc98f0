/*
 * Drives a serial device through termios for a caller line. ParseDeviceText turns a DOS device
 * text into LineSettings, LineModes turns those into raw termios modes, and Open or Adopt applies
 * them through SetUp, which also probes for the modem-control ioctls and raises DTR. Incoming
 * bytes collect in received_ through Fill, which Receive and BytesWaiting call only when that
 * buffer is empty. hungUp_ is shared state: reads, sends and the carrier check set it, and once
 * set it stops further reads and sends and makes WaitDescriptor return -1.
 */
#include "platform/serial_line.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace platform {
namespace {

// A send that makes no progress for this long means the device is stuck, not slow.
constexpr int kStalledSendMilliseconds = 30000;
// The period ModemPollPeriod reports while the device answers the modem-control ioctls; without
// them it reports 0.
constexpr double kModemLinePeriod = 0.1;

std::string SystemReason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// The whole field must be a number: "2400" gives 2400, but "2400x", an empty field or a value too
// large for long gives 0.
long NumberField(std::string_view field) {
  long value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size()) return 0;
  return value;
}

// Takes the text up to the next comma and moves rest past it: rest "N,8,1" gives "N" and leaves
// "8,1". With no comma left, the whole rest is the field and rest becomes empty, so later calls
// give empty fields.
std::string_view NextField(std::string_view& rest) {
  const auto comma = rest.find(',');
  const std::string_view field = rest.substr(0, comma);
  rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  return field;
}

struct SpeedCode {
  long bitsPerSecond;
  speed_t code;
};

constexpr SpeedCode kSpeeds[] = {
    {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200},
};

// Sets both speeds only for an exact match in kSpeeds; any other value, such as 0 from a missing
// or unreadable speed field, leaves the speeds the modes already had.
void ApplySpeed(termios& modes, long bitsPerSecond) {
  for (const SpeedCode& speed : kSpeeds) {
    if (speed.bitsPerSecond == bitsPerSecond) {
      cfsetispeed(&modes, speed.code);
      cfsetospeed(&modes, speed.code);
      return;
    }
  }
}

void ApplyFraming(termios& modes, const LineSettings& settings) {
  // Size, parity, stop-bit and hardware flow-control bits are cleared before being set from the
  // settings, so none of the device's earlier framing survives; CLOCAL makes the driver ignore the
  // modem lines and CREAD turns on the receiver.
  modes.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  modes.c_cflag |= CLOCAL | CREAD;
  switch (settings.dataBits) {
    case 5: modes.c_cflag |= CS5; break;
    case 6: modes.c_cflag |= CS6; break;
    case 7: modes.c_cflag |= CS7; break;
    default: modes.c_cflag |= CS8; break;
  }
  // Any parity other than 'E' or 'O', 'N' included, leaves parity off.
  if (settings.parity == 'E') modes.c_cflag |= PARENB;
  if (settings.parity == 'O') modes.c_cflag |= PARENB | PARODD;
  if (settings.stopBits == 2) modes.c_cflag |= CSTOPB;
  // The door paces itself on CTS; software flow control would eat caller keys.
  modes.c_iflag &= ~(IXON | IXOFF | IXANY);
  // A read waits for one byte with no timer; with O_NONBLOCK set by Open and Adopt, a read with
  // nothing waiting still returns at once.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
}

}  // namespace

LineSettings ParseDeviceText(std::string_view text) {
  LineSettings settings;
  const auto colon = text.find(':');
  // A colon before the first comma marks a device name, kept with its colon: "COM1:2400,N,8,1"
  // gives device "COM1:" and leaves "2400,N,8,1". With no comma, find gives npos, so any colon
  // counts.
  if (colon != std::string_view::npos && colon < text.find(',')) {
    settings.device = std::string(text.substr(0, colon + 1));
    text.remove_prefix(colon + 1);
  }
  // Fields come in the order speed, parity, data bits, stop bits, and any after those are not
  // read: "2400,e,7,2" gives 2400, 'E', 7 and 2.
  settings.speed = NumberField(NextField(text));
  if (const auto parity = NextField(text); !parity.empty()) {
    // Only the first letter counts, upper-cased, so "even" gives 'E'; any other letter keeps 'N'.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(parity[0])));
    if (letter == 'N' || letter == 'E' || letter == 'O') settings.parity = letter;
  }
  if (const long bits = NumberField(NextField(text)); bits >= 5 && bits <= 8) {
    settings.dataBits = static_cast<int>(bits);
  }
  if (const long bits = NumberField(NextField(text)); bits == 1 || bits == 2) {
    settings.stopBits = static_cast<int>(bits);
  }
  return settings;
}

termios LineModes(termios current, const LineSettings& settings) {
  ::cfmakeraw(&current);
  // Framing comes after cfmakeraw because cfmakeraw itself sets 8 data bits and no parity, which
  // ApplyFraming then replaces.
  ApplyFraming(current, settings);
  ApplySpeed(current, settings.speed);
  return current;
}

std::unique_ptr<SerialLine> SerialLine::Open(const std::string& path, const LineSettings& settings) {
  // O_NOCTTY keeps the device from becoming the controlling terminal, and O_CLOEXEC keeps it out
  // of started programs.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw LineError(SystemReason("cannot open " + path, errno));
  // From here the object owns the descriptor, so if SetUp throws, the destructor's Release closes
  // it.
  std::unique_ptr<SerialLine> line(new SerialLine(fd));
  line->SetUp(settings, path);
  return line;
}

std::unique_ptr<SerialLine> SerialLine::Adopt(int fd, const LineSettings& settings) {
  const std::string name = "handle " + std::to_string(fd);
  const int flags = ::fcntl(fd, F_GETFL);
  termios modes{};
  if (flags < 0 || ::tcgetattr(fd, &modes) != 0) throw LineError(SystemReason("cannot set up " + name, errno));
  std::unique_ptr<SerialLine> line(new SerialLine(fd));
  // Marked adopted before the flags change, so that if the F_SETFL below throws, Release still
  // gives back the saved modes and flags.
  line->adopted_ = true;
  line->adoptedFlags_ = flags;
  line->adoptedModes_ = modes;
  if (::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) throw LineError(SystemReason("cannot set up " + name, errno));
  line->SetUp(settings, name);
  return line;
}

void SerialLine::SetUp(const LineSettings& settings, const std::string& name) {
  termios modes{};
  if (::tcgetattr(fd_, &modes) != 0) throw LineError(SystemReason("cannot set up " + name, errno));
  modes = LineModes(modes, settings);
  if (::tcsetattr(fd_, TCSANOW, &modes) != 0) throw LineError(SystemReason("cannot set up " + name, errno));
  int bits = 0;
  // A device counts as having modem lines when TIOCMGET succeeds; Cts, Carrier, RaiseDtr and
  // ModemPollPeriod all branch on this.
  hasModemLines_ = ::ioctl(fd_, TIOCMGET, &bits) == 0;
  RaiseDtr();
}

SerialLine::SerialLine(int fd) : fd_(fd) {}

SerialLine::~SerialLine() { Release(); }

void SerialLine::Fill() {
  if (fd_ < 0 || hungUp_) return;
  char buffer[4096];
  const ssize_t count = ::read(fd_, buffer, sizeof buffer);
  if (count > 0) {
    received_.append(buffer, static_cast<std::size_t>(count));
  } else if (count == 0 || errno == EIO) {
    hungUp_ = true;
  } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
    throw LineError(SystemReason("receive failed", errno));
  }
}

std::optional<unsigned char> SerialLine::Receive() {
  if (received_.empty()) Fill();
  if (received_.empty()) return std::nullopt;
  const auto byte = static_cast<unsigned char>(received_.front());
  // Erasing the front shifts the rest of the buffer down, so the bytes come out in the order they
  // arrived.
  received_.erase(0, 1);
  return byte;
}

bool SerialLine::BytesWaiting() {
  if (received_.empty()) Fill();
  return !received_.empty();
}

void SerialLine::Send(std::string_view bytes) {
  while (!bytes.empty() && fd_ >= 0 && !hungUp_) {
    const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
    if (count >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (errno == EINTR) continue;
    // The line has dropped: the rest of the bytes are discarded, and hungUp_ ends later sends and
    // reads.
    if (errno == EPIPE || errno == EIO) {
      hungUp_ = true;
      return;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) throw LineError(SystemReason("send failed", errno));
    // The device's output buffer is full: wait up to kStalledSendMilliseconds for room, then try
    // the write again. A timeout throws, and a hang-up or error flag marks the line hung up, which
    // ends the loop.
    pollfd ready{fd_, POLLOUT, 0};
    const int result = ::poll(&ready, 1, kStalledSendMilliseconds);
    if (result == 0) throw LineError("send failed: the device accepts no more data");
    if (result > 0 && (ready.revents & (POLLHUP | POLLERR)) != 0) hungUp_ = true;
  }
}

bool SerialLine::Cts() {
  // With no modem lines, after a hang-up or after release, CTS reads as on, so a sender pacing on
  // it never waits.
  if (fd_ < 0 || hungUp_ || !hasModemLines_) return true;
  int bits = 0;
  // A device that stopped answering cannot be waited on; the carrier check reports it.
  if (::ioctl(fd_, TIOCMGET, &bits) != 0) return true;
  return (bits & TIOCM_CTS) != 0;
}

bool SerialLine::Carrier() {
  if (fd_ < 0 || hungUp_) return false;
  if (hasModemLines_) {
    int bits = 0;
    // A failed TIOCMGET on a device that answered it at setup is taken as a hang-up.
    if (::ioctl(fd_, TIOCMGET, &bits) != 0) {
      hungUp_ = true;
      return false;
    }
    return (bits & TIOCM_CAR) != 0;
  }
  // Without modem lines, a poll with a zero timeout finds a closed far end through POLLHUP,
  // POLLERR or POLLNVAL.
  pollfd ready{fd_, POLLIN, 0};
  if (::poll(&ready, 1, 0) > 0 && (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    hungUp_ = true;
  }
  return !hungUp_;
}

void SerialLine::RaiseDtr() {
  if (fd_ < 0 || !hasModemLines_) return;
  int dtr = TIOCM_DTR;
  ::ioctl(fd_, TIOCMBIS, &dtr);
}

void SerialLine::Release() {
  if (fd_ < 0) return;
  if (adopted_) {
    // The BBS goes on with this device as it left it; it still holds it open, so closing our
    // descriptor drops nothing.
    ::tcsetattr(fd_, TCSANOW, &adoptedModes_);
    ::fcntl(fd_, F_SETFL, adoptedFlags_);
  } else {
    // HUPCL is cleared on a device opened here before it is closed; any failure is ignored,
    // because the descriptor is closed either way.
    termios modes{};
    if (::tcgetattr(fd_, &modes) == 0) {
      modes.c_cflag &= ~HUPCL;
      ::tcsetattr(fd_, TCSANOW, &modes);
    }
  }
  ::close(fd_);
  // With fd_ at -1, a second Release does nothing, and every other method sees a closed line.
  fd_ = -1;
}

int SerialLine::WaitDescriptor() const { return hungUp_ ? -1 : fd_; }

double SerialLine::ModemPollPeriod() const { return hasModemLines_ && fd_ >= 0 ? kModemLinePeriod : 0; }

}  // namespace platform
