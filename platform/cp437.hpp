#pragma once
#include <string>
#include <string_view>

namespace platform {

// The Unicode character a CP437 byte shows as on a PC screen (control bytes as their glyphs).
char32_t Cp437ToUnicode(unsigned char byte);
// UTF-8 of one CP437 byte.
std::string Cp437ToUtf8(unsigned char byte);
// The CP437 byte for a Unicode character, or '?' when the code page has none.
unsigned char UnicodeToCp437(char32_t code);

}  // namespace platform
