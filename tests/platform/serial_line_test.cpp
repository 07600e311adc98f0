/*
 * Tests the serial line layer: ParseDeviceText splits a device text into settings, LineModes
 * derives termios from existing modes and those settings, and SerialLine drives a pseudo-terminal
 * slave as if it were a serial port. The PtyPair master stands for the caller's end. SlaveSide
 * opens the slave a second time to set modes before Open and inspect those Open and Release leave.
 * The tests cover raw bytes both ways, a Send that waits for a slow reader, hang-up when the
 * master closes, and Release.
 */
#include "platform/serial_line.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/fd_io.hpp"
#include "support/pty_pair.hpp"

namespace platform {
namespace {

struct DeviceTextCase {
  const char* text;
  const char* device;
  long speed;
  char parity;
  int dataBits;
  int stopBits;
};

TEST(SerialLineDeviceText, SplitsEveryField) {
  // Missing fields default to speed 0, N, 8 and 1. A lowercase parity letter is upper-cased.
  // Fields that cannot be used ("fast,Q,9,3") all fall back to the defaults. The device keeps its
  // colon, and a text starting with a comma has an empty device.
  const DeviceTextCase cases[] = {
      {"COM1:2400,N,8,1,CS,DS,CD", "COM1:", 2400, 'N', 8, 1},
      {"COM2:19200,E,7,1,CS,DS,CD", "COM2:", 19200, 'E', 7, 1},
      {"COM1:", "COM1:", 0, 'N', 8, 1},
      {"COM1:19200", "COM1:", 19200, 'N', 8, 1},
      {",E,7,1,CS,DS,CD", "", 0, 'E', 7, 1},
      {"COM1:300,o,7,2", "COM1:", 300, 'O', 7, 2},
      {"COM1:fast,Q,9,3", "COM1:", 0, 'N', 8, 1},
      {"", "", 0, 'N', 8, 1},
  };
  for (const DeviceTextCase& expected : cases) {
    SCOPED_TRACE(expected.text);
    const LineSettings settings = ParseDeviceText(expected.text);
    EXPECT_EQ(settings.device, expected.device);
    EXPECT_EQ(settings.speed, expected.speed);
    EXPECT_EQ(settings.parity, expected.parity);
    EXPECT_EQ(settings.dataBits, expected.dataBits);
    EXPECT_EQ(settings.stopBits, expected.stopBits);
  }
}

TEST(SerialLineOpen, RefusesWhatIsNoTerminalDevice) {
  const char* paths[] = {"/nonexistent/ttyS9", "/dev/null"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    try {
      SerialLine::Open(path, ParseDeviceText("COM1:2400,N,8,1"));
      ADD_FAILURE() << "opened";
    } catch (const LineError& error) {
      // The error text must name the path. /dev/null opens but is not a terminal.
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
}

// The slave as a second program would hold it: its modes, and bytes for it.
class SlaveSide {
 public:
  // O_NOCTTY keeps the slave from becoming the test process's controlling terminal.
  explicit SlaveSide(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {}
  ~SlaveSide() { ::close(fd_); }
  termios Get() const {
    termios modes{};
    EXPECT_EQ(::tcgetattr(fd_, &modes), 0);
    return modes;
  }
  std::string Read(double timeoutSeconds) { return testsupport::ReadAvailable(fd_, timeoutSeconds).bytes; }
  // Setting HUPCL beforehand lets the Release test see whether Release clears it.
  void SetHangUpOnClose() {
    termios modes = Get();
    modes.c_cflag |= HUPCL;
    ASSERT_EQ(::tcsetattr(fd_, TCSANOW, &modes), 0);
  }
  void SetSpeed(speed_t speed) {
    termios modes = Get();
    cfsetispeed(&modes, speed);
    cfsetospeed(&modes, speed);
    ASSERT_EQ(::tcsetattr(fd_, TCSANOW, &modes), 0);
  }

 private:
  int fd_;
};

struct FramingCase {
  const char* text;
  speed_t speed;
  tcflag_t framing;  // CSIZE, PARENB, PARODD and CSTOPB bits
};

TEST(SerialLineModes, SpeedAndFramingFromTheDeviceText) {
  const FramingCase cases[] = {
      {"COM1:2400,N,8,1,CS,DS,CD", B2400, CS8},
      {"COM1:115200,E,7,1,CS,DS,CD", B115200, CS7 | PARENB},
      {"COM1:300,O,7,2", B300, CS7 | PARENB | PARODD | CSTOPB},
      {"COM1:19200", B19200, CS8},
      // No speed, or one a serial port does not have: the device keeps its own.
      {",E,7,1,CS,DS,CD", B9600, CS7 | PARENB},
      {"COM1:12345,N,8,1", B9600, CS8},
  };
  // Starting modes at 9600 with every flag that LineModes should clear or replace already set.
  termios cooked{};
  cooked.c_iflag = ICRNL | IXON | IXOFF | ISTRIP;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL;
  cooked.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
  cfsetispeed(&cooked, B9600);
  cfsetospeed(&cooked, B9600);
  for (const FramingCase& expected : cases) {
    SCOPED_TRACE(expected.text);
    const termios modes = LineModes(cooked, ParseDeviceText(expected.text));
    EXPECT_EQ(cfgetospeed(&modes), expected.speed);
    EXPECT_EQ(cfgetispeed(&modes), expected.speed);
    EXPECT_EQ(modes.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB), expected.framing);
    // Hardware flow control is cleared in every case, while CLOCAL and CREAD are always set.
    EXPECT_EQ(modes.c_cflag & (CLOCAL | CREAD | CRTSCTS), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_NE(modes.c_cflag & HUPCL, 0u) << "only a release gives up hanging up on close";
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(modes.c_iflag & (ICRNL | IXON | IXOFF | ISTRIP), 0u);
    EXPECT_EQ(modes.c_oflag & OPOST, 0u);
    // With VMIN at 1, a read waits for at least one byte.
    EXPECT_EQ(modes.c_cc[VMIN], 1);
  }
}

TEST(SerialLineOpen, GivesTheDeviceItsModes) {
  testsupport::PtyPair pty;
  SlaveSide slave(pty.SlavePath());
  // The slave starts at 9600, so reading 2400 afterwards shows that Open applied the device text.
  slave.SetSpeed(B9600);
  const auto line = SerialLine::Open(pty.SlavePath(), ParseDeviceText("COM1:2400,N,8,1,CS,DS,CD"));
  const termios modes = slave.Get();
  EXPECT_EQ(cfgetospeed(&modes), B2400);
  EXPECT_EQ(modes.c_cflag & CLOCAL, static_cast<tcflag_t>(CLOCAL));
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(modes.c_oflag & OPOST, 0u);
}

class SerialLineOnPty : public ::testing::Test {
 protected:
  void SetUp() override { line_ = SerialLine::Open(pty_.SlavePath(), ParseDeviceText("COM1:2400,N,8,1,CS,DS,CD")); }

  // Waits the way the door does: poll() on the line's descriptor.
  std::string ReceiveCount(std::size_t count) {
    // At most 200 rounds of a 20 ms poll, about 4 s, before it gives up and returns whatever has
    // arrived.
    std::string bytes;
    for (int round = 0; round < 200 && bytes.size() < count; ++round) {
      // Polls only while the line reports nothing waiting, then takes every byte Receive hands
      // out.
      if (!line_->BytesWaiting()) {
        pollfd ready{line_->WaitDescriptor(), POLLIN, 0};
        ::poll(&ready, 1, 20);
      }
      while (const auto byte = line_->Receive()) bytes += static_cast<char>(*byte);
    }
    return bytes;
  }

  testsupport::PtyPair pty_;
  std::unique_ptr<SerialLine> line_;
};

TEST_F(SerialLineOnPty, PseudoTerminalHasNoModemLines) {
  EXPECT_FALSE(line_->HasModemLines());
  EXPECT_TRUE(line_->Cts());
  EXPECT_TRUE(line_->Carrier());
  EXPECT_EQ(line_->ModemPollPeriod(), 0.0);
  EXPECT_GE(line_->WaitDescriptor(), 0);
  line_->RaiseDtr();
  EXPECT_TRUE(line_->Carrier());
}

TEST_F(SerialLineOnPty, NothingWaitingDoesNotBlock) {
  EXPECT_FALSE(line_->BytesWaiting());
  EXPECT_EQ(line_->Receive(), std::nullopt);
}

TEST_F(SerialLineOnPty, BytesPassUnchangedBothWays) {
  // Line ends, a control character, an escape sequence and bytes above 0x7F, which terminal
  // processing would translate or strip if it were left on.
  const std::string toDoor = "Ab\r\n\x03\x1b[A\xE9\xFF";
  pty_.Write(toDoor);
  EXPECT_EQ(ReceiveCount(toDoor.size()), toDoor);

  const std::string toCaller = "\x0c\x1b[1;33mHi\r\n\xC9\xCD\xBB\x07";
  line_->Send(toCaller);
  EXPECT_EQ(pty_.ReadCount(toCaller.size(), 5.0), toCaller);
}

TEST_F(SerialLineOnPty, SendWaitsForASlowReader) {
  std::string screenful;
  // 200000 bytes is more than a pseudo-terminal buffers at once, so Send has to wait while the
  // reader thread takes them.
  for (int index = 0; index < 200000; ++index) screenful += static_cast<char>('A' + index % 26);
  std::string arrived;
  std::thread reader([&] { arrived = pty_.ReadCount(screenful.size(), 10.0); });
  EXPECT_NO_THROW(line_->Send(screenful));
  reader.join();
  EXPECT_EQ(arrived.size(), screenful.size());
  // Comparing inside EXPECT_TRUE avoids printing 200000 bytes on a failure.
  EXPECT_TRUE(arrived == screenful);
}

TEST_F(SerialLineOnPty, HangUpDropsCarrierWithoutErrors) {
  // Closing the master is the hang-up. Afterwards the line reports no carrier and no descriptor,
  // and Send and Release do not throw.
  pty_.CloseMaster();
  EXPECT_FALSE(line_->Carrier());
  EXPECT_EQ(line_->WaitDescriptor(), -1);
  EXPECT_FALSE(line_->BytesWaiting());
  EXPECT_EQ(line_->Receive(), std::nullopt);
  EXPECT_NO_THROW(line_->Send("Returning to the BBS\r\n"));
  EXPECT_TRUE(line_->Cts());
  EXPECT_NO_THROW(line_->Release());
}

TEST_F(SerialLineOnPty, HangUpSeenWhileReading) {
  pty_.CloseMaster();
  // Here Receive is the first call to meet the hang-up, with no Carrier call before it.
  EXPECT_EQ(line_->Receive(), std::nullopt);
  EXPECT_EQ(line_->WaitDescriptor(), -1);
  EXPECT_FALSE(line_->Carrier());
}

TEST(SerialLineRelease, KeepsTheLineUpAndCanBeRepeated) {
  testsupport::PtyPair pty;
  SlaveSide slave(pty.SlavePath());
  slave.SetHangUpOnClose();
  const auto line = SerialLine::Open(pty.SlavePath(), ParseDeviceText("COM1:2400,N,8,1,CS,DS,CD"));
  ASSERT_NE(slave.Get().c_cflag & HUPCL, 0u);
  line->Release();
  // Release clears HUPCL, so closing the line does not hang up the terminal.
  EXPECT_EQ(slave.Get().c_cflag & HUPCL, 0u);
  // Once released, the line gives up its descriptor, and every later call is harmless.
  EXPECT_EQ(line->WaitDescriptor(), -1);
  EXPECT_NO_THROW(line->Release());
  EXPECT_NO_THROW(line->RaiseDtr());
  EXPECT_NO_THROW(line->Send("late"));
  EXPECT_FALSE(line->Carrier());
  EXPECT_EQ(line->ModemPollPeriod(), 0.0);
  // The terminal itself stays up for whoever holds it next.
  pty.Write("x");
  EXPECT_EQ(slave.Read(5.0), "x");
}

}  // namespace
}  // namespace platform
