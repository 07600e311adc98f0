#include "setup/setup_console.hpp"

#include "setup/input_end.hpp"

namespace setup {

namespace {

// Longest sleep between looks at the keyboard; a key wakes the wait at once.
constexpr double kIdleWait = 1.0;

constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr char kBell = 7;
constexpr char kCtrlC = 3;
constexpr char kCursorLeft = 29;

}  // namespace

void SetupConsole::ClearScreen() { screen_.ClearWindow(); }

void SetupConsole::SelectColour(Colour colour) { screen_.SetColour(colour.fg, colour.bg); }

void SetupConsole::WriteAt(int row, int column, Colour colour, std::string_view text, Ending ending) {
  screen_.MoveCursor(row, column);
  SelectColour(colour);
  screen_.Write(text);
  if (ending == Ending::NewLine) screen_.NewLine();
}

void SetupConsole::Write(std::string_view text) { screen_.Write(text); }

void SetupConsole::NewLine() { screen_.NewLine(); }

void SetupConsole::Beep() { screen_.Write(std::string_view(&kBell, 1)); }

void SetupConsole::Present() { renderer_.Present(screen_); }

platform::Key SetupConsole::WaitKey() {
  for (;;) {
    Present();
    if (auto key = keyboard_.ReadKey()) {
      if (*key == std::string_view(&kCtrlC, 1)) throw SetupInterrupted();
      return *key;
    }
    const int fd = keyboard_.WaitDescriptor();
    if (fd < 0 || InputEnded(fd)) throw KeyboardGone();
    waiter_.Wait({fd}, kIdleWait);
  }
}

void SetupConsole::EraseLastCharacter() {
  // A character that wrapped to the row below is erased on the row above.
  if (screen_.NextColumn() == 1 && screen_.Row() > 1) {
    const int row = screen_.Row() - 1;
    screen_.MoveCursor(row, platform::ScreenModel::kColumns);
    screen_.Write(" ");
    screen_.MoveCursor(row, platform::ScreenModel::kColumns);
    return;
  }
  const char erase[] = {kCursorLeft, ' ', kCursorLeft};
  screen_.Write(std::string_view(erase, sizeof erase));
}

std::string SetupConsole::ReadLine(std::size_t maxLength) {
  std::string line;
  for (;;) {
    const platform::Key key = WaitKey();
    if (key.size() != 1) continue;  // extended keys do not edit
    const char ch = key[0];
    if (ch == kEnter) {
      screen_.NewLine();
      return line;
    }
    if (ch == kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        EraseLastCharacter();
      }
      continue;
    }
    if (static_cast<unsigned char>(ch) < 32 || line.size() >= maxLength) continue;
    line.push_back(ch);
    screen_.Write(key);
  }
}

}  // namespace setup
