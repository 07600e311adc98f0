/*
 * ReadTerminalSize is checked against pseudo-terminals opened with a chosen window size and
 * against a pipe. A reported size comes back unchanged, while a 0x0 size or a descriptor that is
 * not a terminal gives 80x25.
 */
#include "platform/terminal_size.hpp"

#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TerminalSizeTest, ReportedSizeOrAPcScreenWhenThereIsNone) {
  struct Case {
    unsigned short columns;
    unsigned short rows;
    TerminalSize expected;
  };
  // Only the 0x0 case falls back; 1x1 is the smallest nonzero size and is returned as it stands.
  const Case cases[] = {
      {120, 40, {120, 40}}, {60, 20, {60, 20}}, {80, 25, {80, 25}}, {0, 0, {80, 25}}, {1, 1, {1, 1}},
  };
  for (const Case& c : cases) {
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_col = c.columns;
    size.ws_row = c.rows;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
    EXPECT_EQ(ReadTerminalSize(slave), c.expected) << c.columns << "x" << c.rows;
    ::close(slave);
    ::close(master);
  }

  // A pipe end has no window size at all, so it gets the same 80x25 as a terminal that reports
  // zeros.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(ReadTerminalSize(fds[1]), (TerminalSize{80, 25}));
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace platform
