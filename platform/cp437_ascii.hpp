#pragma once

namespace platform {

// A printable ASCII character that looks like the CP437 glyph of a byte, for terminals that
// cannot show Unicode: + - | for box lines, # for blocks and shades, base letters for accented
// ones. Bytes 32-126 are themselves.
char Cp437ToAscii(unsigned char byte);

}  // namespace platform
