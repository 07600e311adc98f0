#include "platform/cp437.hpp"

#include <array>

namespace platform {
namespace {

// Glyphs of the control bytes as the PC's character generator draws them; 0 draws as a blank.
constexpr std::u32string_view kLowGlyphs =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

constexpr char32_t kHouse = U'⌂';  // byte 127

constexpr std::u32string_view kHighGlyphs =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

static_assert(kLowGlyphs.size() == 32 && kHighGlyphs.size() == 128);

// Look-alikes that keyboards and other code pages produce for glyphs the table already holds.
struct Alias {
  char32_t code;
  unsigned char byte;
};
constexpr std::array<Alias, 4> kAliases{{
    {U'\u03B2', 0xE1},  // Greek beta for the German sharp s the PC draws as beta
    {U'\u2211', 0xE4},  // n-ary summation for capital sigma
    {U'\u2126', 0xEA},  // ohm sign for capital omega
    {U'\u2208', 0xEE},  // element-of for epsilon
}};

}  // namespace

char32_t Cp437ToUnicode(unsigned char byte) {
  if (byte < 0x20) return kLowGlyphs[byte];
  if (byte < 0x7F) return byte;
  if (byte == 0x7F) return kHouse;
  return kHighGlyphs[byte - 0x80];
}

std::string Cp437ToUtf8(unsigned char byte) {
  const char32_t code = Cp437ToUnicode(byte);
  std::string text;
  if (code < 0x80) {
    text.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (code >> 6)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    // Every glyph of the code page lies in the Basic Multilingual Plane.
    text.push_back(static_cast<char>(0xE0 | (code >> 12)));
    text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  return text;
}

unsigned char UnicodeToCp437(char32_t code) {
  if (code < 0x80) return static_cast<unsigned char>(code);
  if (code == kHouse) return 0x7F;
  if (const auto at = kHighGlyphs.find(code); at != std::u32string_view::npos) {
    return static_cast<unsigned char>(0x80 + at);
  }
  // Position 0 is the blank shown for byte 0, which ASCII already answered.
  if (const auto at = kLowGlyphs.find(code, 1); at != std::u32string_view::npos) {
    return static_cast<unsigned char>(at);
  }
  for (const Alias& alias : kAliases) {
    if (alias.code == code) return alias.byte;
  }
  return '?';
}

}  // namespace platform
