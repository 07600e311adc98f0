#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/keyboard.hpp"
#include "platform/renderer.hpp"
#include "platform/screen_model.hpp"
#include "platform/waiter.hpp"
#include "setup/colours.hpp"

namespace setup {

// The keyboard is gone (end of input, hang-up, or none at all): nobody can answer any more.
struct KeyboardGone : std::runtime_error {
  KeyboardGone() : std::runtime_error("the keyboard is gone") {}
};

// The sysop pressed Ctrl+C: the setup stops where it is.
struct SetupInterrupted : std::runtime_error {
  SetupInterrupted() : std::runtime_error("interrupted") {}
};

enum class Ending { NewLine, SameLine };

// The console the setup screens are drawn on and answered from.
class SetupConsole {
 public:
  static constexpr std::size_t kLongestLine = 255;

  SetupConsole(platform::ScreenModel& screen, platform::Renderer& renderer, platform::Keyboard& keyboard,
               platform::Waiter& waiter)
      : screen_(screen), renderer_(renderer), keyboard_(keyboard), waiter_(waiter) {}

  platform::ScreenModel& Screen() { return screen_; }

  void ClearScreen();
  void SelectColour(Colour colour);
  // Moves to the row and column, selects the colour and writes; NewLine then ends the line.
  void WriteAt(int row, int column, Colour colour, std::string_view text, Ending ending = Ending::NewLine);
  // Writes at the cursor in the current colour.
  void Write(std::string_view text);
  void NewLine();
  void Beep();

  // Shows the screen and sleeps until a key is typed. Throws KeyboardGone, and SetupInterrupted
  // for Ctrl+C, which the raw terminal no longer turns into a signal.
  platform::Key WaitKey();
  // Reads one line at the cursor in the current colour, echoing what is typed; Enter ends it
  // and moves to column 1 of the next row.
  std::string ReadLine(std::size_t maxLength = kLongestLine);

  // Brings the display up to date.
  void Present();

 private:
  void EraseLastCharacter();

  platform::ScreenModel& screen_;
  platform::Renderer& renderer_;
  platform::Keyboard& keyboard_;
  platform::Waiter& waiter_;
};

}  // namespace setup
