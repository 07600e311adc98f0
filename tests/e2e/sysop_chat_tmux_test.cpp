// The sysop at the door's console in tmux, a caller on a serial line (a pseudo-terminal): F7
// opens a chat on both sides, F8 closes it, F10 sends the caller back to the BBS.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/tmux_session.hpp"
#include "support/door_directory.hpp"
#include "support/pty_pair.hpp"

namespace {

using e2e_test::TmuxSession;

// The caller's end of the line: everything the door sent so far.
struct CallerEnd {
  testsupport::PtyPair line;
  std::string received;

  bool WaitFor(const std::string& text, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (received.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      received += line.Read(0.1);
    }
    return true;
  }
};

bool ScreenHas(TmuxSession& console, const std::string& text, double seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    for (const std::string& row : console.Capture()) {
      if (row.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

TEST(SysopKeysEndToEnd, ChatOnBothSidesThenF10SendsTheCallerBack) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  testsupport::DoorDirectory door;
  CallerEnd caller;
  const std::string statusFile = door.Path() + "/status";
  TmuxSession console("cd '" + door.Path() + "' && '" + PIPTUM_BINARY + "' --port '" + caller.line.SlavePath() +
                          "' PIPTUM.CFG; echo $? > '" + statusFile + "'",
                      door.Path() + "/tmux.sock");
  ASSERT_TRUE(caller.WaitFor("to continue...")) << caller.received;
  ASSERT_TRUE(console.WaitFor(24, 2, "Jane Caller"));
  ASSERT_TRUE(console.WaitFor(25, 61, "[F10]=Return to BBS"));

  console.Press("F7");
  ASSERT_TRUE(caller.WaitFor("Sysop CHAT active...")) << caller.received;
  ASSERT_TRUE(ScreenHas(console, "Sysop, press F8 to exit."));

  // Backspace as today's terminals send it (DEL) and a cursor key, in the middle of the typing.
  caller.line.Write("hellp\x7fo s\x1b[Dysop");
  ASSERT_TRUE(ScreenHas(console, "hello sysop"));
  ASSERT_TRUE(caller.WaitFor("\x1b[1;31;40mp\b \b\x1b[1;31;40mo")) << caller.received;
  ASSERT_TRUE(caller.WaitFor("\x1b[1;31;40ms\x1b[1;31;40my")) << caller.received;
  EXPECT_EQ(caller.received.find("[D"), std::string::npos) << caller.received;
  caller.received.clear();
  console.Type("hi there");
  ASSERT_TRUE(caller.WaitFor("\x1b[1;34;40mh\x1b[1;34;40mi\x1b[1;34;40m \x1b[1;34;40mt")) << caller.received;
  ASSERT_TRUE(ScreenHas(console, "hello sysophi there"));

  console.Press("F8");
  ASSERT_TRUE(caller.WaitFor("Sysop CHAT Deactivated.  Press <ENTER> to continue...")) << caller.received;
  ASSERT_TRUE(ScreenHas(console, "Sysop CHAT Deactivated."));

  console.Press("F10");
  ASSERT_TRUE(caller.WaitFor("Sysop has requested that you return to \x1b[1;33;40mTest BBS")) << caller.received;
  ASSERT_TRUE(caller.WaitFor("Closing Door and Returning you to your BBS -- Please Wait")) << caller.received;

  EXPECT_EQ(e2e_test::WaitForStatusFile(statusFile), "0");
}

}  // namespace
