#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "door/framework/door.hpp"
#include "door/scores/program_flow.hpp"
#include "platform/clock.hpp"
#include "platform/hangup_watch.hpp"
#include "platform/serial_line.hpp"
#include "platform/stdio_line.hpp"
#include "platform/terminal_console.hpp"
#include "platform/waiter.hpp"

namespace {

constexpr int kBadCommandLine = 2;

void Usage() {
  std::fputs(
      "usage: piptum [--stdio | --port DEVICE] CONFIGFILE   a call started by the BBS\n"
      "       piptum LOCAL                                  local play at the console\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  // A caller who has gone must read as a lost carrier, not kill the door mid-write.
  std::signal(SIGPIPE, SIG_IGN);

  door::LineChoice choice;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--stdio") {
      choice.kind = door::LineChoice::Kind::Stdio;
    } else if (arg == "--port") {
      if (i + 1 >= argc) {
        Usage();
        return kBadCommandLine;
      }
      choice.portOverride = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else {
      if (!commandLine.empty()) commandLine += ' ';
      commandLine += arg;
    }
  }
  if (choice.kind == door::LineChoice::Kind::Stdio && !choice.portOverride.empty()) {
    Usage();
    return kBadCommandLine;
  }
  choice.openSerial = [](const std::string& path, const platform::LineSettings& settings) {
    return std::unique_ptr<platform::CallerLine>(platform::SerialLine::Open(path, settings));
  };
  choice.openStdio = [] { return std::unique_ptr<platform::CallerLine>(new platform::StdioLine(0, 1)); };

  platform::SignalHangupWatch hangup;
  platform::SystemClock clock;
  platform::PollWaiter waiter;
  platform::ScreenModel screen;
  door::MixingRandom random;

  // In standard input/output mode those belong to the caller: there is no local console.
  const bool console = choice.kind != door::LineChoice::Kind::Stdio && platform::IsTerminal(0) &&
                       platform::IsTerminal(1);
  std::unique_ptr<platform::RawTerminalMode> rawMode;
  std::unique_ptr<platform::Renderer> renderer;
  std::unique_ptr<platform::Keyboard> keyboard;
  if (console) {
    rawMode = std::make_unique<platform::RawTerminalMode>(0);
    renderer = std::make_unique<platform::TerminalRenderer>(1);
    keyboard = std::make_unique<platform::TerminalKeyboard>(0);
  } else {
    renderer = std::make_unique<platform::HeadlessRenderer>();
    keyboard = std::make_unique<platform::NoKeyboard>();
  }

  door::Door call(door::DoorPlatform{screen, *renderer, *keyboard, clock, waiter, hangup, random});
  const int status = door::RunCall(call, commandLine, choice);
  renderer->Present(screen);
  renderer->Restore();
  if (rawMode) rawMode->Restore();
  return status;
}
