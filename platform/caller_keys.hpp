#pragma once
#include <string>
#include <string_view>

namespace platform {

// The keys in what a caller's terminal sends, as a PC door expects them: DEL (the Backspace key
// of most terminals) is BS, and the escape sequences of cursor and function keys are dropped
// whole. After ESC, "[" or "O" starts a sequence that runs through bytes 32-63 and ends with its
// first byte from 64 to 126 (dropped too); any other byte ends it and counts as a key; one that
// reaches 16 bytes without ending is dropped and the next byte is a key. ESC before any other byte
// is dropped and that byte is a key. Pieces of any size; nothing waits on a timer.
class CallerKeyFilter {
 public:
  std::string Feed(std::string_view bytes);

 private:
  void Key(unsigned char byte, std::string& keys);
  enum class State { Keys, AfterEsc, Sequence };
  State state_ = State::Keys;
  int length_ = 0;  // bytes of the sequence so far, ESC included
};

}  // namespace platform
