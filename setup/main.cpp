// pipsetup: writes PIPTUM.CFG and the door batch file in the current directory.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/resize_watch.hpp"
#include "platform/terminal_console.hpp"
#include "setup/setup_program.hpp"

namespace {

constexpr int kKeyboardGoneStatus = 2;
// 130 is the shell's status for a program ended by SIGINT (128 + 2).
constexpr int kInterruptedStatus = 130;
constexpr int kFailureStatus = 3;

// A closed descriptor fails fcntl and counts as unreadable, as does a standard input opened
// write-only; both get NoKeyboard.
bool Readable(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_WRONLY;
}

}  // namespace

int main() {
  platform::PollWaiter waiter;
  std::optional<platform::RawTerminalMode> rawMode;
  std::unique_ptr<platform::Renderer> renderer;
  std::unique_ptr<platform::ResizeWatch> resizes;
  // A terminal on output decides the renderer; raw mode is set only when input is a terminal too.
  if (platform::IsTerminal(STDOUT_FILENO)) {
    if (platform::IsTerminal(STDIN_FILENO)) rawMode.emplace(STDIN_FILENO);
    auto terminal = std::make_unique<platform::TerminalRenderer>(STDOUT_FILENO, platform::ConsoleCharset());
    // resizes is declared after renderer and so is destroyed first, while the renderer its
    // callback points at still exists.
    resizes = std::make_unique<platform::ResizeWatch>([view = terminal.get()] { view->RedrawWhole(); });
    waiter.AddSource(*resizes);
    renderer = std::move(terminal);
  } else {
    renderer = std::make_unique<platform::HeadlessRenderer>();
  }
  std::unique_ptr<platform::Keyboard> keyboard;
  if (Readable(STDIN_FILENO)) {
    keyboard = std::make_unique<platform::TerminalKeyboard>(STDIN_FILENO);
  } else {
    keyboard = std::make_unique<platform::NoKeyboard>();
  }

  platform::ScreenModel screen;
  setup::SetupConsole console(screen, *renderer, *keyboard, waiter);
  // Stays 3 when any exception other than the two known ones escapes RunSetup.
  int status = kFailureStatus;
  std::string failure;
  try {
    status = setup::RunSetup(console);
  } catch (const setup::KeyboardGone&) {
    status = kKeyboardGoneStatus;
  } catch (const setup::SetupInterrupted&) {
    status = kInterruptedStatus;
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "unexpected failure";
  }
  // The screen is put back before the input mode.
  renderer->Restore();
  if (rawMode) rawMode->Restore();
  // Only once the terminal is itself again, or the message would be drawn over.
  if (!failure.empty()) std::fprintf(stderr, "pipsetup: %s\n", failure.c_str());
  return status;
}
