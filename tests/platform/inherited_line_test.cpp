// Lines the BBS leaves open for the door: a telnet socket, a serial descriptor, and what is refused.
#include "platform/inherited_line.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/filtered_line.hpp"
#include "support/fd_io.hpp"
#include "support/pty_pair.hpp"

namespace platform {
namespace {

// What the door reads from a line within a short while.
std::string ReceiveFor(CallerLine& line, double seconds) {
  // Fifty rounds a second of a 20 ms poll, so 0.3 seconds gives 15 rounds; the poll's result is
  // ignored, since it only paces the loop.
  std::string bytes;
  for (int round = 0; round < seconds * 50; ++round) {
    while (const auto byte = line.Receive()) bytes += static_cast<char>(*byte);
    // A line with no descriptor to wait on, as after a lost connection, ends the read after one
    // drain.
    if (line.WaitDescriptor() < 0) break;
    pollfd ready{line.WaitDescriptor(), POLLIN, 0};
    ::poll(&ready, 1, 20);
  }
  return bytes;
}

// Each end stays -1 if socketpair fails, and the destructor closes only the ends not set to -1.
struct SocketPair {
  int door = -1;
  int bbs = -1;
  SocketPair() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
      door = fds[0];
      bbs = fds[1];
    }
  }
  ~SocketPair() {
    if (door >= 0) ::close(door);
    if (bbs >= 0) ::close(bbs);
  }
};

TEST(AdoptSocket, ATelnetSocketCarriesTheCallThroughTheFilters) {
  SocketPair pair;
  ASSERT_GE(pair.door, 0);
  // With telnet translation the command is dropped, DEL becomes backspace, the arrow sequence is
  // dropped and CR LF becomes CR, hence 4, backspace, 5, CR.
  FilteredLine line(AdoptSocket(pair.door), LineTranslation{true, false});
  testsupport::WriteAll(pair.bbs, "\xff\xfb\x01" "4\x7f" "5\x1b[A\r\n", 1);
  EXPECT_EQ(ReceiveFor(line, 0.3), "4\b5\r");
  line.Send("menu \xff\r\n");
  // The 255 in the text goes out doubled, as telnet requires.
  EXPECT_EQ(testsupport::ReadAvailable(pair.bbs, 1).bytes, "menu \xff\xff\r\n");
  EXPECT_TRUE(line.Carrier());
}

TEST(AdoptSocket, AClosedOrResetSocketIsALostCarrierNotAFailure) {
  for (bool reset : {false, true}) {
    SocketPair pair;
    FilteredLine line(AdoptSocket(pair.door), LineTranslation{true, false});
    if (reset) {
      // Unread data at close makes the peer's side reset, as a dropped TCP connection does.
      testsupport::WriteAll(pair.door, "unread", 1);
      // l_onoff 1 with l_linger 0 makes close drop the connection at once rather than shutting it
      // down in order.
      linger hard{1, 0};
      ::setsockopt(pair.bbs, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    ::close(pair.bbs);
    // Set to -1 so the pair's destructor does not close it a second time.
    pair.bbs = -1;
    EXPECT_EQ(ReceiveFor(line, 0.2), "") << "reset " << reset;
    EXPECT_NO_THROW(line.Send("still talking")) << "reset " << reset;
    EXPECT_FALSE(line.Carrier()) << "reset " << reset;
    // Once the loss is seen, the line offers no descriptor to wait on.
    EXPECT_EQ(line.WaitDescriptor(), -1) << "reset " << reset;
  }
}

TEST(AdoptSocket, ADescriptorOfTheWrongKindIsRefusedSayingWhy) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const int datagram = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  const int unconnected = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const struct {
    int fd;
    const char* says;
  } cases[] = {
      {-1, "not an open descriptor"},      {999, "not an open descriptor"}, {pipeFds[0], "not a socket"},
      {datagram, "not a stream socket"},   {unconnected, "not a connected socket"},
  };
  // 999 is taken to be unopened in the test process; each refusal must throw LineError whose
  // message names the reason, and being taken at all is a failure.
  for (const auto& c : cases) {
    try {
      AdoptSocket(c.fd);
      ADD_FAILURE() << c.fd << " was taken";
    } catch (const LineError& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  ::close(datagram);
  ::close(unconnected);
}

TEST(AdoptSerial, AnOpenTerminalDescriptorIsUsedAndGivenBackAsItWas) {
  testsupport::PtyPair pty;
  const int fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  const int bbs = ::dup(fd);  // the BBS's own descriptor: same open file, same flags and modes
  termios before{};
  ASSERT_EQ(::tcgetattr(bbs, &before), 0);
  const int flags = ::fcntl(bbs, F_GETFL);
  ASSERT_EQ(flags & O_NONBLOCK, 0);
  // Adopting makes the open file non-blocking, and the BBS's duplicate sees this too, because file
  // status flags belong to the shared open file.
  auto line = AdoptSerial(fd, ParseDeviceText("COM1:2400,N,8,1"));
  EXPECT_NE(::fcntl(bbs, F_GETFL) & O_NONBLOCK, 0);
  pty.Write("ok\r");
  EXPECT_EQ(ReceiveFor(*line, 0.3), "ok\r");
  line->Send("hi\r\n");
  EXPECT_EQ(pty.ReadCount(4, 1), "hi\r\n");
  // Release must close the door's descriptor and restore the terminal modes and flags found at
  // adoption, which are checked through the BBS's copy.
  line->Release();
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the door's copy is closed";
  termios after{};
  ASSERT_EQ(::tcgetattr(bbs, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(::fcntl(bbs, F_GETFL), flags);
  ::close(bbs);
}

TEST(AdoptSerial, ADescriptorThatIsNoTerminalIsRefused) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // A pipe is no terminal and -1 is no descriptor; with empty device settings both are refused.
  EXPECT_THROW(AdoptSerial(pipeFds[0], {}), LineError);
  EXPECT_THROW(AdoptSerial(-1, {}), LineError);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

}  // namespace
}  // namespace platform
