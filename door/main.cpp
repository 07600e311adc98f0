/*
 * Starts the door program. It parses the arguments and prints usage or runs the monitor mode;
 * otherwise it builds the platform objects a call needs and hands them to door::RunCall. A local
 * console is set up only when standard input and output are both terminals and the call is not in
 * standard input/output mode; otherwise a headless renderer and no keyboard are used. After the
 * call, the final screen is presented and the terminal modes are restored before the status is
 * returned.
 */
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "door/framework/command_line.hpp"
#include "door/framework/door.hpp"
#include "door/scores/program_flow.hpp"
#include "platform/clock.hpp"
#include "platform/hangup_watch.hpp"
#include "platform/monitor_client.hpp"
#include "platform/monitor_server.hpp"
#include "platform/resize_watch.hpp"
#include "platform/same_file.hpp"
#include "platform/terminal_console.hpp"
#include "platform/waiter.hpp"

namespace {

// Exit status when the arguments cannot be parsed; asking for help exits with 0.
constexpr int kBadCommandLine = 2;

// Where standard error is the caller's own connection (a BBS often hands a --stdio door one
// terminal for all three), a line written there would land on the caller's screen.
bool StderrReachesCaller(const door::Door& call, const door::CallOptions& options) {
  // Gathers the caller's descriptors for this call: 0 and 1 in standard input/output mode, the
  // socket's descriptor, and the line's wait descriptor once a line is open.
  std::vector<int> callerFds;
  if (options.kind == door::CallOptions::Kind::Stdio) callerFds = {0, 1};
  if (options.kind == door::CallOptions::Kind::Socket) callerFds.push_back(options.socketFd);
  if (call.line) callerFds.push_back(call.line->WaitDescriptor());
  for (int fd : callerFds) {
    if (platform::SameFile(2, fd)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // A caller who has gone must read as a lost carrier, not kill the door mid-write.
  std::signal(SIGPIPE, SIG_IGN);

  const std::optional<door::Invocation> invocation =
      door::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!invocation || invocation->action == door::Invocation::Action::Help) {
    std::fputs(door::Usage().data(), stderr);
    // Usage goes to standard error either way; only the exit status tells help apart from bad
    // arguments.
    return invocation ? 0 : kBadCommandLine;
  }
  if (invocation->action == door::Invocation::Action::Monitor) {
    // Monitor mode works over standard input and output and never opens a call.
    return platform::RunMonitor(invocation->monitorDirectory, 0, 1);
  }
  const std::string& commandLine = invocation->commandLine;
  door::CallOptions options = door::WithSystemLines(invocation->options);
  // A LINES variable in the environment replaces any page length from the options.
  if (const char* lines = std::getenv("LINES")) options.pageLines = lines;

  platform::SignalHangupWatch hangup;
  platform::SystemClock clock;
  platform::PollWaiter waiter;
  platform::ScreenModel screen;
  door::MixingRandom random;

  // In standard input/output mode those belong to the caller: there is no local console.
  const bool console = options.kind != door::CallOptions::Kind::Stdio && platform::IsTerminal(0) &&
                       platform::IsTerminal(1);
  std::unique_ptr<platform::RawTerminalMode> rawMode;
  std::unique_ptr<platform::Renderer> renderer;
  std::unique_ptr<platform::Keyboard> keyboard;
  std::unique_ptr<platform::ResizeWatch> resizes;
  if (console) {
    rawMode = std::make_unique<platform::RawTerminalMode>(0);
    auto terminal = std::make_unique<platform::TerminalRenderer>(1, platform::ConsoleCharset());
    // A resize redraws the whole terminal; adding the watch to the waiter lets a resize wake a
    // wait.
    resizes = std::make_unique<platform::ResizeWatch>([view = terminal.get()] { view->RedrawWhole(); });
    waiter.AddSource(*resizes);
    renderer = std::move(terminal);
    keyboard = std::make_unique<platform::TerminalKeyboard>(0);
  } else {
    renderer = std::make_unique<platform::HeadlessRenderer>();
    keyboard = std::make_unique<platform::NoKeyboard>();
  }

  platform::MonitorServer monitors(waiter, platform::kMonitorDirectory);
  door::Door call(door::DoorPlatform{screen, *renderer, *keyboard, clock, waiter, hangup, random, &monitors});
  // Checked again on each refusal, because StderrReachesCaller looks at call.line as it stands at
  // that moment; refusals are dropped when standard error would reach the caller.
  monitors.SetRefusalLog([&call, &options](std::string_view line) {
    if (StderrReachesCaller(call, options)) return;
    // Uses %.*s with an explicit length, because a string_view need not end in a null.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
  const int status = door::RunCall(call, commandLine, options);
  // The last screen state is shown before the renderer, and then the raw keyboard mode, hand the
  // terminal back.
  renderer->Present(screen);
  renderer->Restore();
  if (rawMode) rawMode->Restore();
  return status;
}
