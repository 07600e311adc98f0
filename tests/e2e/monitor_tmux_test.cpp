// The sysop's monitor in tmux beside a caller on piptum --stdio: the monitor shows the call and
// the status bar, its F7, typing, F8 and F10 reach the caller, and it is told why the call ended.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/tmux_session.hpp"
#include "support/door_directory.hpp"
#include "support/pty_process.hpp"

namespace {

namespace fs = std::filesystem;
using e2e_test::TmuxSession;
using testsupport::PtyProcess;

// Seconds that each wait in this file allows before it reports failure.
constexpr double kPatience = 15;

// Polls the monitor's captured screen every 50 ms until any row contains the text at any column,
// so the test need not know where the monitor draws it. Returns false once the given seconds run
// out.
bool ScreenHas(TmuxSession& console, const std::string& text, double seconds = kPatience) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    for (const std::string& row : console.Capture()) {
      if (row.find(text) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Uses symlink_status, so a socket or a dangling link counts as present without being followed.
// Polls every 20 ms and returns false after the given seconds.
bool Appears(const fs::path& path, double seconds = kPatience) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!fs::exists(fs::symlink_status(path))) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(MonitorEndToEnd, TheSysopWatchesChatsAndSendsTheCallerBackFromAnotherTerminal) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  testsupport::DoorDirectory door;
  PtyProcess caller({PIPTUM_BINARY, "--stdio", "--node", "1", door.ConfigPath()}, door.Path());
  ASSERT_TRUE(caller.ReadUntil("to continue...", kPatience)) << caller.Transcript();
  // The door creates node 1's socket under the door directory's .piptum folder. The monitor is
  // started only after this socket exists, so it has a call to attach to.
  const fs::path socket = fs::path(door.Path()) / ".piptum" / "node1.sock";
  ASSERT_TRUE(Appears(socket));

  // Both paths are wrapped in single quotes because tmux hands the command to a shell.
  TmuxSession monitor("'" + std::string(PIPTUM_BINARY) + "' --monitor '" + door.Path() + "'",
                      door.Path() + "/tmux.sock");
  ASSERT_TRUE(ScreenHas(monitor, "Vostrel Systems International Presents..."));
  // Row 24 is the status bar, with the caller's name at column 2 and the rate in parentheses at
  // column 60. Row 25 lists the sysop's keys.
  ASSERT_TRUE(monitor.WaitFor(24, 2, "Jane Caller"));
  ASSERT_TRUE(monitor.WaitFor(24, 60, "(2400)"));
  ASSERT_TRUE(monitor.WaitFor(25, 2, "[F7]=Chat On"));
  ASSERT_TRUE(monitor.WaitFor(25, 61, "[F10]=Return to BBS"));
  // Enter takes the caller past the title, and the monitor must then show the next screen. This
  // shows that it follows the live call.
  caller.Write("\r");
  ASSERT_TRUE(caller.ReadUntil("to continue...", kPatience));
  ASSERT_TRUE(ScreenHas(monitor, "PIPSTUMBLERS")) << "the next screen follows the caller";

  monitor.Press("F7");
  ASSERT_TRUE(caller.ReadUntil("Sysop CHAT active...", kPatience)) << caller.Transcript();
  ASSERT_TRUE(ScreenHas(monitor, "Sysop, press F8 to exit."));

  caller.Write("hello sysop");
  ASSERT_TRUE(ScreenHas(monitor, "hello sysop"));
  monitor.Type("hi there");
  // The sysop's typing reaches the caller one character at a time, each with its own colour escape
  // in front, so this match also checks the per-character colour.
  ASSERT_TRUE(caller.ReadUntil("\x1b[1;34;40mh\x1b[1;34;40mi\x1b[1;34;40m \x1b[1;34;40mt", kPatience))
      << caller.Transcript();
  // The caller's text and the sysop's reply appear on one line in the order they were typed, with
  // nothing between them.
  ASSERT_TRUE(ScreenHas(monitor, "hello sysophi there"));

  monitor.Press("F8");
  ASSERT_TRUE(caller.ReadUntil("Sysop CHAT Deactivated.  Press <ENTER> to continue...", kPatience));
  ASSERT_TRUE(ScreenHas(monitor, "Sysop CHAT Deactivated."));

  monitor.Press("F10");
  ASSERT_TRUE(caller.ReadUntil("Sysop has requested that you return to \x1b[1;33;40mTest BBS", kPatience));
  ASSERT_TRUE(caller.ReadUntil("Closing Door and Returning you to your BBS -- Please Wait", kPatience));
  // After F10 the door must exit normally with code 0 and remove its socket. The monitor must
  // report the reason the call ended.
  const std::optional<testsupport::ExitStatus> status = caller.WaitExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->signalled);
  EXPECT_EQ(status->code, 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
  EXPECT_TRUE(ScreenHas(monitor, "Node 1: the call ended (Sent back by the sysop)."));
}

}  // namespace
