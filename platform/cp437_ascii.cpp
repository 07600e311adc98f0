#include "platform/cp437_ascii.hpp"

#include <string_view>

namespace platform {
namespace {

// One character per byte, in the order of the glyph tables in cp437.cpp.
constexpr std::string_view kLow = " oo*****#o#*****><|!PS-|^v><L-^v";  // blank, then ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼

constexpr char kHouse = '^';  // byte 127

constexpr std::string_view kHigh =
    "CueaaaaceeeiiiAA"   // ÇüéâäàåçêëèïîìÄÅ
    "EaAooouuyOUcLYPf"   // ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
    "aiounNao?--%%!<>"   // áíóúñÑªº¿⌐¬½¼¡«»
    "###|++++++|+++++"   // ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    "++++-++++++++-++"   // └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    "+++++++++++#####"   // ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    "aBGpSsutFOOd8fen"   // αßΓπΣσµτΦΘΩδ∞φε∩
    "=+><||/~o..vn2# ";  // ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ and the no-break space

static_assert(kLow.size() == 32 && kHigh.size() == 128);

}  // namespace

char Cp437ToAscii(unsigned char byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte < 0x7F) return static_cast<char>(byte);
  if (byte == 0x7F) return kHouse;
  return kHigh[byte - 0x80];
}

}  // namespace platform
