/*
 * Turns the bytes a caller's terminal sends into keys with a small state machine whose state lasts
 * between Feed calls, so a sequence split across reads is still dropped whole. Feed routes each
 * byte by state; Key appends a key and returns to Keys, or on ESC starts a new sequence.
 */
#include "platform/caller_keys.hpp"

namespace platform {
namespace {

constexpr unsigned char kEsc = 27;
constexpr int kLongestSequence = 16;

}  // namespace

void CallerKeyFilter::Key(unsigned char byte, std::string& keys) {
  if (byte == kEsc) {
    state_ = State::AfterEsc;
    length_ = 1;
    return;
  }
  state_ = State::Keys;
  // DEL becomes BS in every state that yields a key.
  keys.push_back(static_cast<char>(byte == 127 ? 8 : byte));
}

std::string CallerKeyFilter::Feed(std::string_view bytes) {
  std::string keys;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::Keys:
        Key(byte, keys);
        break;
      case State::AfterEsc:
        if (byte == '[' || byte == 'O') {
          state_ = State::Sequence;
          length_ = 2;
        } else {
          Key(byte, keys);
        }
        break;
      case State::Sequence:
        if (byte >= 64 && byte <= 126) {
          state_ = State::Keys;
        } else if (byte >= 32 && byte <= 63) {
          if (++length_ >= kLongestSequence) state_ = State::Keys;
        } else {
          Key(byte, keys);
        }
        break;
    }
  }
  return keys;
}

}  // namespace platform
