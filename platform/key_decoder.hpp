#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.hpp"

namespace platform {

// Turns the bytes a terminal sends for keys into PC keys: UTF-8 text to CP437 characters,
// escape sequences of function and cursor keys to 0 + scan code, a lone ESC to character 27.
// Pure: time comes in as an argument, so the ESC timeout is testable without a clock.
class KeyDecoder {
 public:
  // How long an ESC waits for the rest of a sequence before it counts as the ESC key.
  static constexpr double kEscTimeout = 0.05;

  void Feed(std::string_view bytes, double now);
  // The next complete key; a partial sequence older than kEscTimeout is given up as keys.
  std::optional<Key> Next(double now);
  bool Pending() const { return !buffer_.empty(); }

 private:
  std::string buffer_;
  double lastFeed_ = 0;
};

}  // namespace platform
