/*
 * Tests StdioLine, the line a door uses over descriptors it inherits, first on the slave end of a
 * pseudo-terminal and then on pipes. On the terminal, constructing the line must switch the slave
 * to a raw mode, and Release or the destructor must put back the cooked modes recorded in SetUp,
 * however often Release is called. Keys must pass through unchanged and unechoed, and sent bytes
 * must arrive as given. A hang-up, an end of input or a closed output must each make Carrier false
 * and WaitDescriptor -1, while Send and Release still do not throw.
 */
#include "platform/stdio_line.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/fd_io.hpp"
#include "support/pty_pair.hpp"

namespace platform {
namespace {

// Collects what the door would read, waiting on the line's descriptor between reads.
std::string ReceiveCount(CallerLine& line, std::size_t count) {
  std::string bytes;
  // Gives up after 200 rounds, which with the 20 ms poll below bounds a wait for missing bytes to
  // roughly four seconds, so a failing test reports instead of hanging.
  for (int round = 0; round < 200 && bytes.size() < count; ++round) {
    // Polls only when the line has nothing buffered and still has a descriptor; after carrier loss
    // the descriptor is -1 and the loop simply runs out its rounds.
    if (!line.BytesWaiting() && line.WaitDescriptor() >= 0) {
      pollfd ready{line.WaitDescriptor(), POLLIN, 0};
      ::poll(&ready, 1, 20);
    }
    while (const auto byte = line.Receive()) bytes += static_cast<char>(*byte);
  }
  return bytes;
}

// The slave end of a pseudo-terminal as a BBS hands it to a door: cooked and echoing.
class StdioLineOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the test process from taking the pty as its controlling terminal.
    slave_ = ::open(pty_.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    // Records the modes the line must give back; the assertions after it make sure the pty really
    // starts cooked and echoing, so the raw checks later prove a change.
    ASSERT_EQ(::tcgetattr(slave_, &cooked_), 0);
    ASSERT_NE(cooked_.c_lflag & ICANON, 0u);
    ASSERT_NE(cooked_.c_lflag & ECHO, 0u);
    ASSERT_NE(cooked_.c_oflag & OPOST, 0u);
  }
  void TearDown() override { ::close(slave_); }

  termios Modes() const {
    termios modes{};
    EXPECT_EQ(::tcgetattr(slave_, &modes), 0);
    return modes;
  }

  // Compares the four flag words only, not control characters or speeds, with the modes saved in
  // SetUp.
  void ExpectCooked() const {
    const termios modes = Modes();
    EXPECT_EQ(modes.c_iflag, cooked_.c_iflag);
    EXPECT_EQ(modes.c_oflag, cooked_.c_oflag);
    EXPECT_EQ(modes.c_cflag, cooked_.c_cflag);
    EXPECT_EQ(modes.c_lflag, cooked_.c_lflag);
  }

  testsupport::PtyPair pty_;
  int slave_ = -1;
  termios cooked_{};
};

TEST_F(StdioLineOnPty, RawForTheCallAndCookedAfterRelease) {
  StdioLine line(slave_, slave_);
  const termios raw = Modes();
  // Raw here means no line editing, echo, signal keys or extended input processing, no CR-to-LF or
  // XON/XOFF on input and no output processing.
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  line.Release();
  ExpectCooked();
  // A second Release must be harmless and leave the same cooked modes.
  line.Release();
  ExpectCooked();
}

TEST_F(StdioLineOnPty, DestructorGivesTheModesBack) {
  { StdioLine line(slave_, slave_); }
  ExpectCooked();
}

TEST_F(StdioLineOnPty, KeysArriveOneByOneAndUnechoed) {
  StdioLine line(slave_, slave_);
  EXPECT_TRUE(line.Cts());
  EXPECT_TRUE(line.Carrier());
  EXPECT_EQ(line.ModemPollPeriod(), 0.0);
  EXPECT_EQ(line.WaitDescriptor(), slave_);
  EXPECT_EQ(line.Receive(), std::nullopt);

  // No line end: a cooked terminal would hold these back and turn the CR into LF.
  pty_.Write("y\r\x7f\x03");
  EXPECT_EQ(ReceiveCount(line, 4), "y\r\x7f\x03");
  EXPECT_EQ(pty_.Read(0.2), "") << "nothing echoed";

  line.Send("Score\r\n\xC4\xC4");
  // Nine bytes: with output processing off, the CR LF and the two high bytes must reach the master
  // exactly as sent.
  EXPECT_EQ(pty_.ReadCount(9, 5.0), "Score\r\n\xC4\xC4");
}

TEST_F(StdioLineOnPty, HangUpEndsTheCall) {
  StdioLine line(slave_, slave_);
  // Closing the master is a hang-up as seen from the slave; each call after it must report no
  // carrier rather than fail.
  pty_.CloseMaster();
  EXPECT_FALSE(line.Carrier());
  EXPECT_EQ(line.WaitDescriptor(), -1);
  EXPECT_EQ(line.Receive(), std::nullopt);
  EXPECT_NO_THROW(line.Send("bye\r\n"));
  EXPECT_NO_THROW(line.Release());
}

// Owns both ends of a close-on-exec pipe; an end closed early is set to -1 so the destructor
// closes only what is still open.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe2(ends_, O_CLOEXEC), 0); }
  ~Pipe() {
    CloseReader();
    CloseWriter();
  }
  int Reader() const { return ends_[0]; }
  int Writer() const { return ends_[1]; }
  void CloseReader() { Close(ends_[0]); }
  void CloseWriter() { Close(ends_[1]); }

 private:
  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int ends_[2] = {-1, -1};
};

TEST(StdioLineOnPipes, KeysBeforeEndOfInputAreStillTaken) {
  Pipe input;
  Pipe output;
  StdioLine line(input.Reader(), output.Writer());
  EXPECT_TRUE(line.Carrier());
  testsupport::WriteAll(input.Writer(), "12", 1.0);
  input.CloseWriter();
  // Carrier stays true while taken-in keys remain; it turns false only after the '2' is handed
  // out, so no key typed before end of input is lost.
  EXPECT_TRUE(line.Carrier());
  EXPECT_EQ(line.Receive(), '1');
  EXPECT_TRUE(line.Carrier());
  EXPECT_EQ(line.Receive(), '2');
  EXPECT_FALSE(line.Carrier());
  EXPECT_EQ(line.WaitDescriptor(), -1);
  EXPECT_FALSE(line.BytesWaiting());
}

TEST(StdioLineOnPipes, EndOfInputFoundByReading) {
  Pipe input;
  Pipe output;
  StdioLine line(input.Reader(), output.Writer());
  input.CloseWriter();
  // With nothing buffered, this Receive is the read that meets end of input, and that read is what
  // drops the carrier.
  EXPECT_EQ(line.Receive(), std::nullopt);
  EXPECT_EQ(line.WaitDescriptor(), -1);
  EXPECT_FALSE(line.Carrier());
}

TEST(StdioLineOnPipes, EverythingReachesASlowNonBlockingReader) {
  Pipe input;
  Pipe output;
  // Output is non-blocking, so Send must wait and retry whenever the pipe fills; 300000 bytes are
  // far more than a pipe buffer usually holds.
  ASSERT_EQ(::fcntl(output.Writer(), F_SETFL, O_NONBLOCK), 0);
  StdioLine line(input.Reader(), output.Writer());
  std::string screens;
  // A repeating run of 90 printable characters from the space upward, so a lost or reordered chunk
  // shows up as a mismatch.
  for (int index = 0; index < 300000; ++index) screens += static_cast<char>(' ' + index % 90);
  std::string arrived;
  std::thread reader([&] {
    while (arrived.size() < screens.size()) {
      testsupport::ReadResult part = testsupport::ReadAvailable(output.Reader(), 10.0);
      arrived += part.bytes;
      // An empty part ends the loop, so a stalled Send fails the comparison instead of hanging the
      // join.
      if (part.bytes.empty()) break;
    }
  });
  EXPECT_NO_THROW(line.Send(screens));
  reader.join();
  // Compared with == rather than EXPECT_EQ so a failure prints only the two sizes, not 300000
  // bytes.
  EXPECT_TRUE(arrived == screens) << arrived.size() << " of " << screens.size();
  EXPECT_TRUE(line.Carrier());
}

// The door runs with SIGPIPE ignored; the test does so only for as long as it needs.
class IgnoredSigpipe {
 public:
  // Keeps the previous disposition so the destructor can put it back.
  IgnoredSigpipe() { ::sigaction(SIGPIPE, &ignore_, &previous_); }
  ~IgnoredSigpipe() { ::sigaction(SIGPIPE, &previous_, nullptr); }

 private:
  struct sigaction ignore_ = Ignore();
  struct sigaction previous_ {};
  static struct sigaction Ignore() {
    struct sigaction action{};
    action.sa_handler = SIG_IGN;
    return action;
  }
};

TEST(StdioLineOnPipes, ClosedOutputIsALostCarrier) {
  IgnoredSigpipe ignored;
  Pipe input;
  Pipe output;
  StdioLine line(input.Reader(), output.Writer());
  // With the reader gone, the write fails with EPIPE instead of killing the process, because
  // SIGPIPE is ignored for this test.
  output.CloseReader();
  EXPECT_NO_THROW(line.Send("Thanks for playing\r\n"));
  EXPECT_FALSE(line.Carrier());
  EXPECT_EQ(line.WaitDescriptor(), -1);
  // Sending after the carrier is lost must still not throw.
  EXPECT_NO_THROW(line.Send("more"));
}

}  // namespace
}  // namespace platform
