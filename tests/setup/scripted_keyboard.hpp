#pragma once
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.hpp"
#include "platform/waiter.hpp"

namespace setup_test {

// Gives the keys of a script one at a time; an empty script is a keyboard that has gone.
class ScriptedKeyboard final : public platform::Keyboard {
 public:
  // Each byte of the text is one key ("\r" is Enter, "\b" Backspace).
  void Type(std::string_view text) {
    for (char ch : text) keys_.push_back(platform::Key(1, ch));
  }
  void Press(const platform::Key& key) { keys_.push_back(key); }
  std::optional<platform::Key> ReadKey() override {
    if (keys_.empty()) return std::nullopt;
    platform::Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  int WaitDescriptor() const override { return -1; }
  std::size_t KeysLeft() const { return keys_.size(); }

 private:
  std::deque<platform::Key> keys_;
};

// Never sleeps: the script has the next key ready or never will.
class ImmediateWaiter final : public platform::Waiter {
 public:
  void Wait(const std::vector<int>&, double) override {}
};

inline platform::Key ExtendedKey(unsigned char scan) { return platform::Key{'\0', static_cast<char>(scan)}; }

}  // namespace setup_test
