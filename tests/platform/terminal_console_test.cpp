/*
 * Tests the terminal side of the console: TerminalKeyboard decoding bytes from a descriptor into
 * keys, IsTerminal, and RawTerminalMode switching a pseudo-terminal into raw mode and back. Keys
 * are fed through a pipe, so escape sequences, multi-byte UTF-8, DEL and a lone ESC can be timed
 * and checked one ReadKey at a time. The mode test opens a fresh pty pair for each test and reads
 * the slave's flags to see what raw mode clears, and that restoring happens once and leaves later
 * changes alone.
 */
#include "platform/terminal_console.hpp"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace platform {
namespace {

// Its writer can be closed early to give the reader end of input; copying is deleted so each
// descriptor is closed only once.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    CloseWriter();
    close(fds_[0]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int Reader() const { return fds_[0]; }
  // An ASSERT in a void helper returns only from Write; the calling test records the failure and
  // carries on.
  void Write(const std::string& bytes) { ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  void CloseWriter() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

double Seconds(std::chrono::steady_clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

TEST(TerminalKeyboardTest, GivesTypedKeysOneAtATime) {
  Pipe keys;
  TerminalKeyboard keyboard(keys.Reader());
  // With nothing written yet, ReadKey returns at once with no key instead of blocking.
  EXPECT_EQ(keyboard.ReadKey(), std::nullopt);
  keys.Write("\x1b[18~a\xC3\xA9\x7f\r");
  // The escape sequence comes back as one extended key: a NUL character with the F7 scan code.
  EXPECT_EQ(keyboard.ReadKey(), (Key{'\0', static_cast<char>(kScanF7)}));
  EXPECT_EQ(keyboard.ReadKey(), Key("a"));
  // The two UTF-8 bytes come back as a single key holding one code page byte.
  EXPECT_EQ(keyboard.ReadKey(), Key("\x82"));
  // DEL is delivered as backspace.
  EXPECT_EQ(keyboard.ReadKey(), Key("\b"));
  EXPECT_EQ(keyboard.ReadKey(), Key("\r"));
  EXPECT_EQ(keyboard.ReadKey(), std::nullopt);
  EXPECT_EQ(keyboard.WaitDescriptor(), keys.Reader());
}

TEST(TerminalKeyboardTest, LoneEscIsTheEscKeyAfterAShortWait) {
  Pipe keys;
  TerminalKeyboard keyboard(keys.Reader());
  keys.Write("\x1b");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(keyboard.ReadKey(), Key("\x1b"));
  const double waited = Seconds(std::chrono::steady_clock::now() - start);
  // A lone ESC is held for at least kEscTimeout in case more of a sequence follows, but for well
  // under a second.
  EXPECT_GE(waited, KeyDecoder::kEscTimeout);
  EXPECT_LT(waited, 1.0);
}

TEST(TerminalKeyboardTest, EndOfInputNeitherHangsNorLosesAnEsc) {
  Pipe keys;
  TerminalKeyboard keyboard(keys.Reader());
  keys.Write("\x1b");
  keys.CloseWriter();
  std::optional<Key> key;
  const auto start = std::chrono::steady_clock::now();
  while (!key && Seconds(std::chrono::steady_clock::now() - start) < 1.0) key = keyboard.ReadKey();
  EXPECT_EQ(key, Key("\x1b"));
  EXPECT_EQ(keyboard.ReadKey(), std::nullopt);
}

class RawTerminalModeTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    close(slave_);
    close(master_);
  }
  termios Modes() const {
    termios modes{};
    EXPECT_EQ(tcgetattr(slave_, &modes), 0);
    return modes;
  }
  int master_ = -1;
  int slave_ = -1;
};

TEST_F(RawTerminalModeTest, RawModeLastsUntilRestoredOrDestroyed) {
  EXPECT_TRUE(IsTerminal(slave_));
  EXPECT_FALSE(IsTerminal(-1));
  const termios before = Modes();
  ASSERT_NE(before.c_lflag & ICANON, 0u);
  {
    RawTerminalMode raw(slave_);
    const termios during = Modes();
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(during.c_iflag & ICRNL, 0u);  // Enter must arrive as 13
    // Restore puts the saved local flags back at once, not only in the destructor.
    raw.Restore();
    EXPECT_EQ(Modes().c_lflag, before.c_lflag);
    // A change made after Restore is the program's own and must survive the destructor.
    termios changed = Modes();
    changed.c_lflag &= ~ECHO;
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &changed), 0);
  }
  // ECHO is still off, so the destructor did not restore a second time.
  EXPECT_EQ(Modes().c_lflag & ECHO, 0u);

  { RawTerminalMode raw(slave_); }
  EXPECT_EQ(Modes().c_lflag & ECHO, 0u);
  EXPECT_NE(Modes().c_lflag & ICANON, 0u);
}

}  // namespace
}  // namespace platform
