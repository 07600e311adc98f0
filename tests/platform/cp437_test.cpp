/*
 * Checks the CP437 tables: that Cp437ToUnicode gives a distinct glyph for bytes 1 to 255 and
 * UnicodeToCp437 maps each back, that Cp437ToUtf8 encodes exactly that glyph, and that characters
 * outside CP437 become '?'. A small UTF-8 decoder written here checks the encoder independently,
 * and a table pins known glyphs.
 */
#include "platform/cp437.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform {
namespace {

// Decodes one UTF-8 character, so the encoder is checked against the glyph table.
char32_t DecodeUtf8(const std::string& text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  switch (text.size()) {
    // A single byte of 0x80 or more, or a form of four or more bytes, decodes to U+FFFD so the
    // comparison fails; the test only needs one- to three-byte forms.
    case 1: return byte(0) < 0x80 ? byte(0) : U'\uFFFD';
    // For "\xC3\xA9": (0x03 << 6) | 0x29 = 0xE9, which is é.
    case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default: return U'\uFFFD';
  }
}

TEST(Cp437Test, EveryByteRoundTripsThroughUnicode) {
  std::set<char32_t> seen;
  // Starts at 1 because byte 0 shows as a blank, the same glyph as byte 0x20, so it cannot
  // round-trip and would trip the duplicate check.
  for (int byte = 1; byte <= 0xFF; ++byte) {
    const char32_t code = Cp437ToUnicode(static_cast<unsigned char>(byte));
    EXPECT_EQ(UnicodeToCp437(code), byte) << "byte " << byte;
    // insert fails for a glyph already seen, which catches two bytes sharing one glyph.
    EXPECT_TRUE(seen.insert(code).second) << "byte " << byte << " shares its glyph";
  }
}

TEST(Cp437Test, Utf8MatchesTheGlyphForEveryByte) {
  // This loop does include byte 0, whose UTF-8 must still be its blank glyph.
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const std::string utf8 = Cp437ToUtf8(static_cast<unsigned char>(byte));
    EXPECT_EQ(DecodeUtf8(utf8), Cp437ToUnicode(static_cast<unsigned char>(byte))) << "byte " << byte;
  }
}

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    unsigned char byte;
    char32_t code;
    const char* utf8;
  };
  const Case cases[] = {
      {0, U' ', " "},                // shows as a blank, never as a NUL sent to the terminal
      {1, U'☺', "\xE2\x98\xBA"},
      {27, U'←', "\xE2\x86\x90"},     // drawn as an arrow, never sent as a real ESC
      {'A', U'A', "A"},
      {127, U'⌂', "\xE2\x8C\x82"},
      {130, U'é', "\xC3\xA9"},
      {174, U'«', "\xC2\xAB"},
      {175, U'»', "\xC2\xBB"},
      {179, U'│', "\xE2\x94\x82"},
      {196, U'─', "\xE2\x94\x80"},
      {205, U'═', "\xE2\x95\x90"},
      {219, U'█', "\xE2\x96\x88"},
      {254, U'■', "\xE2\x96\xA0"},
      {255, U'\u00A0', "\xC2\xA0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.code) << "byte " << int{c.byte};
    EXPECT_EQ(Cp437ToUtf8(c.byte), c.utf8) << "byte " << int{c.byte};
  }
}

TEST(Cp437Test, AsciiIsItselfAndMissingCharactersBecomeAQuestionMark) {
  // Every code point below 0x80 maps back to the same byte.
  for (char32_t code = 0; code < 0x80; ++code) EXPECT_EQ(UnicodeToCp437(code), code);
  EXPECT_EQ(UnicodeToCp437(U'€'), '?');
  EXPECT_EQ(UnicodeToCp437(U'中'), '?');
  EXPECT_EQ(UnicodeToCp437(U'\U0001F600'), '?');
  // U+03B2 β maps to 0xE1, the byte that shows as ß.
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // beta typed for the PC's sharp s
}

}  // namespace
}  // namespace platform
