/*
 * Utf8Reader turns a UTF-8 byte stream into CP437 bytes, writing '?' for characters CP437 lacks
 * and for malformed sequences. It holds a partial character between Feed calls. Cp437TextToUtf8
 * goes the other way and leaves control bytes and escape sequences as they are, so the two can
 * round-trip every byte value.
 */
#include "platform/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct Case {
  const char* name;
  std::string utf8;
  std::string cp437;
};

const Case kCases[] = {
    {"ASCII and controls", "ab\r\x1b[A\x7f", "ab\r\x1b[A\x7f"},
    {"box drawing, blocks, pip", "\u2554\u2550\u2557\u2588\u25a0", "\xC9\xCD\xBB\xDB\xFE"},
    {"accented letters, guillemets", "\u00e9\u00c7\u00ab\u00bb", "\x82\x80\xAE\xAF"},
    {"no such character", "a\u20ac\U0001F600b", "a??b"},
    {"stray continuation bytes", "a\x80\xbf" "b", "a??b"},
    {"bad lead bytes", "\xc0\xaf\xf8z", "???z"},
    {"overlong and surrogate", "\xe0\x80\xaf\xed\xa0\x80", "??"},
    {"a character cut short by the next", "\xe2\x95" "A\xc3", "?A"},
};

TEST(Utf8Reader, GivesCp437WithAQuestionMarkForAnythingElse) {
  for (const Case& c : kCases) {
    Utf8Reader reader;
    EXPECT_EQ(reader.Feed(c.utf8), c.cp437) << c.name;
  }
}

TEST(Utf8Reader, ACharacterSplitAcrossReadsIsKeptUntilWhole) {
  for (const Case& c : kCases) {
    // The cut runs from 0 to size inclusive, so an empty first or second Feed is covered as well.
    for (std::size_t cut = 0; cut <= c.utf8.size(); ++cut) {
      Utf8Reader reader;
      std::string read = reader.Feed(c.utf8.substr(0, cut));
      read += reader.Feed(c.utf8.substr(cut));
      EXPECT_EQ(read, c.cp437) << c.name << " cut at " << cut;
    }
  }
  // A three-byte character fed one byte per call yields nothing until its last byte arrives.
  Utf8Reader reader;
  EXPECT_EQ(reader.Feed("\xe2"), "");
  EXPECT_EQ(reader.Feed("\x96"), "");
  EXPECT_EQ(reader.Feed("\x91"), "\xB0");  // light shade
}

TEST(Cp437TextToUtf8, ConvertsTheGlyphsAndKeepsControlsAndSequences) {
  EXPECT_EQ(Cp437TextToUtf8("\x1b[1;34;40m\xC9\xCD\xBB\r\n\f\a\b \b"),
            "\x1b[1;34;40m\u2554\u2550\u2557\r\n\f\a\b \b");
  EXPECT_EQ(Cp437TextToUtf8("\xFE \xAE\xAF \x82"), "\u25a0 \u00ab\u00bb \u00e9");
  // Every byte comes back through the reader as itself.
  std::string all;
  // All 256 byte values, controls included, must map to UTF-8 that the reader maps back to the
  // same byte.
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  Utf8Reader reader;
  EXPECT_EQ(reader.Feed(Cp437TextToUtf8(all)), all);
}

}  // namespace
}  // namespace platform
