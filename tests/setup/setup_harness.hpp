#pragma once
#include <string>

#include "platform/renderer.hpp"
#include "platform/screen_model.hpp"
#include "setup/colours.hpp"
#include "setup/setup_console.hpp"
#include "setup/scripted_keyboard.hpp"

namespace setup_test {

// A setup console on a screen model, answered from a script.
struct SetupHarness {
  platform::ScreenModel screen;
  platform::HeadlessRenderer renderer;
  ScriptedKeyboard keyboard;
  ImmediateWaiter waiter;
  setup::SetupConsole console{screen, renderer, keyboard, waiter};

  // True when the text stands at the row and column, every character in the colour.
  bool Shows(int row, int column, const std::string& text, setup::Colour colour) const {
    if (screen.TextAt(row, column, static_cast<int>(text.size())) != text) return false;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
      const platform::Cell& cell = screen.At(row, column + i);
      if (cell.fg != (colour.fg & 15) || cell.bg != colour.bg || cell.blink != (colour.fg >= 16)) return false;
    }
    return true;
  }
};

}  // namespace setup_test
