#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 as terminals send and show it, against the CP437 bytes the programs work in.
namespace platform {

// What the front of some bytes holds, read as UTF-8.
struct Utf8Prefix {
  enum Kind { kCharacter, kInvalid, kIncomplete } kind;
  std::size_t length = 0;  // bytes taken: the character, or the bad bytes to drop as one
  char32_t code = 0;
};

// Reads one character from the front (bytes must not be empty). Overlong forms, surrogates and
// stray continuation bytes are invalid; a character cut off at the end is incomplete.
Utf8Prefix ReadUtf8Prefix(std::string_view bytes);

// CP437 text as UTF-8: control characters (0-31, 127) and ASCII as they are, so escape
// sequences pass unchanged; 128-255 as the glyphs a PC shows for them.
std::string Cp437TextToUtf8(std::string_view cp437);

// A caller's UTF-8, read in pieces of any size, as CP437 bytes: a character the code page lacks
// and every bad sequence become '?'. A character split across pieces is kept until it is whole.
class Utf8Reader {
 public:
  std::string Feed(std::string_view bytes);

 private:
  std::string partial_;
};

}  // namespace platform
