// pipsetup's field reader with any keys, answer after answer until the keys run out.
//
// Input: the field's row and column (one byte each), then the keys: a 0 byte and the byte after it
// are one extended key (0 + scan code), any other byte is one character key.
#include <algorithm>
#include <string>

#include "fuzz_check.hpp"
#include "setup/field_entry.hpp"
#include "setup/setup_harness.hpp"

namespace {

using fuzzcheck::Require;

void PressAll(setup_test::ScriptedKeyboard& keyboard, std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\0' && i + 1 < keys.size()) {
      keyboard.Press(setup_test::ExtendedKey(static_cast<unsigned char>(keys[++i])));
    } else {
      keyboard.Press(platform::Key(1, keys[i]));
    }
  }
}

// An answer typed back between double quotes is taken exactly as it stands.
void RequireQuotedAnswerKept(const std::string& answer, int row, int column) {
  if (answer.find('"') != std::string::npos || answer.size() + 2 > setup::SetupConsole::kLongestLine) return;
  setup_test::SetupHarness again;
  again.keyboard.Type("\"" + answer + "\"\r");
  Require(setup::ReadField(again.console, row, column, setup::kAnswer) == answer, "a quoted answer is kept as typed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int row = data[0] % platform::ScreenModel::kRows + 1;
  const int column = data[1] % platform::ScreenModel::kColumns + 1;
  setup_test::SetupHarness h;
  PressAll(h.keyboard, fuzzcheck::Bytes(data + 2, size - 2));
  try {
    for (;;) {
      const std::string answer = setup::ReadField(h.console, row, column, setup::kAnswer);
      Require(answer.size() <= setup::SetupConsole::kLongestLine, "an answer holds at most 255 characters");
      Require(std::none_of(answer.begin(), answer.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }),
              "no control or extended key reaches an answer");
      Require(h.screen.NextColumn() == 1, "Enter leaves the cursor at the start of a line");
      Require(h.screen.Row() >= h.screen.WindowTop() && h.screen.Row() <= h.screen.WindowBottom(),
              "the cursor stays in the window");
      RequireQuotedAnswerKept(answer, row, column);
    }
  } catch (const setup::KeyboardGone&) {
    Require(h.keyboard.KeysLeft() == 0, "the keyboard is gone only when every key was read");
  } catch (const setup::SetupInterrupted&) {
  }
  return 0;
}
