/*
 * Checks Cp437ToAscii, which gives each CP437 byte a printable ASCII look-alike. It must cover all
 * 256 bytes with characters from space to tilde and leave printable ASCII unchanged; above 0x7F
 * each byte is judged by the class of its Unicode glyph from Cp437ToUnicode, and a table pins down
 * particular bytes.
 */
#include "platform/cp437_ascii.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/cp437.hpp"

namespace platform {
namespace {

TEST(Cp437AsciiTest, EveryByteBecomesPrintableAsciiAndAsciiStaysItself) {
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const char ascii = Cp437ToAscii(static_cast<unsigned char>(byte));
    EXPECT_GE(ascii, 0x20) << "byte " << byte;
    EXPECT_LE(ascii, 0x7E) << "byte " << byte;
    // Bytes 0x20 to 0x7E map to themselves; the rest only have to land in that range.
    if (byte >= 0x20 && byte < 0x7F) {
      EXPECT_EQ(ascii, byte);
    }
  }
}

// Judged by the Unicode glyph each byte shows as, so a row slipped in the table shows up.
TEST(Cp437AsciiTest, LinesBlocksAndLettersLookLikeTheirGlyphs) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char32_t glyph = Cp437ToUnicode(static_cast<unsigned char>(byte));
    const char ascii = Cp437ToAscii(static_cast<unsigned char>(byte));
    SCOPED_TRACE("byte " + std::to_string(byte));
    // The straight single and double horizontal lines become '-', the vertical ones '|'.
    if (glyph == U'─' || glyph == U'═') {
      EXPECT_EQ(ascii, '-');
    } else if (glyph == U'│' || glyph == U'║') {
      EXPECT_EQ(ascii, '|');
    } else if (glyph >= 0x2500 && glyph <= 0x257F) {
      EXPECT_EQ(ascii, '+');
    } else if ((glyph >= 0x2580 && glyph <= 0x259F) || glyph == U'■') {
      EXPECT_EQ(ascii, '#');
    } else if (glyph >= 0xC0 && glyph <= 0xFF && glyph != U'×' && glyph != U'÷') {
      // Latin-1 letters keep a letter of their case (the sharp s passes for a capital B).
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(ascii)));
      // Latin-1 letters up to U+00DF are capitals or ß, so the ASCII letter must be upper case
      // exactly for those; ß at 0xE1 gives 'B'.
      EXPECT_EQ(std::isupper(static_cast<unsigned char>(ascii)) != 0, glyph <= U'ß');
    }
  }
}

TEST(Cp437AsciiTest, KnownLookAlikes) {
  struct Case {
    unsigned char byte;
    char ascii;
  };
  const Case cases[] = {
      {0x00, ' '}, {0x1B, '<'}, {0x10, '>'}, {0x7F, '^'}, {0x80, 'C'}, {0x82, 'e'}, {0x8E, 'A'},
      {0x9A, 'U'}, {0xA5, 'N'}, {0xAE, '<'}, {0xAF, '>'}, {0xA8, '?'}, {0xDA, '+'}, {0xC4, '-'},
      {0xB3, '|'}, {0xCD, '-'}, {0xBA, '|'}, {0xC5, '+'}, {0xDB, '#'}, {0xB0, '#'}, {0xFE, '#'},
      {0xFF, ' '}, {0xF8, 'o'}, {0xE1, 'B'}, {0xF1, '+'},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToAscii(c.byte), c.ascii) << "byte " << int{c.byte};
}

}  // namespace
}  // namespace platform
