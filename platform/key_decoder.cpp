#include "platform/key_decoder.hpp"

#include <cstddef>
#include <utility>

#include "platform/cp437.hpp"
#include "platform/utf8.hpp"

namespace platform {
namespace {

constexpr char kEsc = '\x1b';

Key Extended(unsigned char scan) { return Key{'\0', static_cast<char>(scan)}; }

// What the front of the buffer holds: a key, bytes that mean nothing to a PC, or too little to tell.
struct Step {
  enum Kind { kKey, kSwallow, kIncomplete } kind;
  std::size_t length = 0;
  Key key;
};

Step KeyStep(std::size_t length, Key key) { return {Step::kKey, length, std::move(key)}; }
Step SwallowStep(std::size_t length) { return {Step::kSwallow, length, {}}; }
Step IncompleteStep() { return {Step::kIncomplete, 0, {}}; }

bool IsParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// Keys named by the final letter of ESC [ ... or ESC O ... (xterm, tmux, VT100 application mode).
int LetterScan(char final) {
  switch (final) {
    case 'A': return 0x48;  // up
    case 'B': return 0x50;  // down
    case 'C': return 0x4D;  // right
    case 'D': return 0x4B;  // left
    case 'H': return 0x47;  // home
    case 'F': return 0x4F;  // end
    case 'P': return 0x3B;  // F1
    case 'Q': return 0x3C;  // F2
    case 'R': return 0x3D;  // F3
    case 'S': return 0x3E;  // F4
    case 'Z': return 0x0F;  // shift-tab, which the PC gives as 0 + 15
    default: return -1;
  }
}

// Keys named by the number of ESC [ n ~ (VT220 style; 7 and 8 are rxvt's home and end).
int TildeScan(int number) {
  switch (number) {
    case 1: case 7: return 0x47;  // home
    case 2: return 0x52;          // insert
    case 3: return 0x53;          // delete
    case 4: case 8: return 0x4F;  // end
    case 5: return 0x49;          // page up
    case 6: return 0x51;          // page down
    case 11: case 12: case 13: case 14: case 15: return 0x3B + (number - 11);  // F1-F5
    case 17: case 18: case 19: case 20: case 21: return 0x40 + (number - 17);  // F6-F10
    case 23: return 0x85;  // F11
    case 24: return 0x86;  // F12
    default: return -1;
  }
}

Step ScanStep(std::size_t length, int scan) {
  return scan < 0 ? SwallowStep(length) : KeyStep(length, Extended(static_cast<unsigned char>(scan)));
}

// ESC [ parameters intermediates final. Modifier parameters (ESC [ 1 ; 5 A) are ignored.
Step DecodeCsi(std::string_view bytes) {
  std::size_t i = 2;
  if (i == bytes.size()) return IncompleteStep();
  if (bytes[i] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (i + 1 == bytes.size()) return IncompleteStep();
    const char letter = bytes[i + 1];
    return ScanStep(i + 2, letter >= 'A' && letter <= 'E' ? 0x3B + (letter - 'A') : -1);
  }
  const bool isPrivate = bytes[i] >= '<' && bytes[i] <= '?';
  int number = 0;
  bool inFirst = true;
  bool hasIntermediate = false;
  for (; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (IsParameterByte(c) && !hasIntermediate) {
      if (c >= '0' && c <= '9' && inFirst) number = number * 10 + (c - '0');
      else inFirst = false;
      if (number > 9999) number = 9999;  // no key has a longer number; keeps garbage from overflowing
    } else if (IsIntermediateByte(c)) {
      hasIntermediate = true;
    } else if (IsFinalByte(c)) {
      if (isPrivate || hasIntermediate) return SwallowStep(i + 1);
      return ScanStep(i + 1, c == '~' ? TildeScan(number) : LetterScan(static_cast<char>(c)));
    } else {
      return SwallowStep(i);  // broken sequence: drop it, keep the stray byte as typed
    }
  }
  return IncompleteStep();
}

// ESC O final, with the modifier digits some terminals put before the final.
Step DecodeSs3(std::string_view bytes) {
  std::size_t i = 2;
  while (i < bytes.size() && IsParameterByte(static_cast<unsigned char>(bytes[i]))) ++i;
  if (i == bytes.size()) return IncompleteStep();
  if (!IsFinalByte(static_cast<unsigned char>(bytes[i]))) return SwallowStep(i);
  return ScanStep(i + 1, LetterScan(bytes[i]));
}

Step DecodeEscape(std::string_view bytes) {
  if (bytes.size() == 1) return IncompleteStep();
  if (bytes[1] == '[') return DecodeCsi(bytes);
  if (bytes[1] == 'O') return DecodeSs3(bytes);
  return KeyStep(1, Key(1, kEsc));  // Alt+key arrives as ESC then the key: give both
}

// One UTF-8 character as its CP437 byte; a malformed byte counts as an unknown character.
Step DecodeUtf8(std::string_view bytes) {
  const Utf8Prefix prefix = ReadUtf8Prefix(bytes);
  if (prefix.kind == Utf8Prefix::kIncomplete) return IncompleteStep();
  if (prefix.kind == Utf8Prefix::kInvalid) return KeyStep(prefix.length, Key(1, '?'));
  return KeyStep(prefix.length, Key(1, static_cast<char>(UnicodeToCp437(prefix.code))));
}

Step Decode(std::string_view bytes) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == kEsc) return DecodeEscape(bytes);
  if (first >= 0x80) return DecodeUtf8(bytes);
  // Terminals send DEL for the Backspace key; the PC keyboard sends 8.
  if (first == 0x7F) return KeyStep(1, Key(1, '\b'));
  // Ctrl+@ arrives as NUL; the PC gives it as 0 + 3, so a lone 0 never starts a false extended key.
  if (first == 0x00) return KeyStep(1, Extended(0x03));
  // Enter arrives as CR (13) from xterm and tmux, as on the PC; LF (Ctrl+J) stays 10.
  return KeyStep(1, Key(1, static_cast<char>(first)));
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, double now) {
  buffer_.append(bytes);
  lastFeed_ = now;
}

std::optional<Key> KeyDecoder::Next(double now) {
  while (!buffer_.empty()) {
    Step step = Decode(buffer_);
    if (step.kind == Step::kIncomplete) {
      if (now - lastFeed_ < kEscTimeout) return std::nullopt;
      // Nothing more came: an ESC was the ESC key, a cut-off UTF-8 character is unknown.
      step = buffer_[0] == kEsc ? KeyStep(1, Key(1, kEsc)) : KeyStep(buffer_.size(), Key(1, '?'));
    }
    buffer_.erase(0, step.length);
    if (step.kind == Step::kKey) return step.key;
  }
  return std::nullopt;
}

}  // namespace platform
