/*
 * Checks KeyDecoder, which takes the bytes a caller's terminal sends, together with the time they
 * came, and gives back PC keys: plain characters, two-byte extended keys of NUL and a scan code,
 * and CP437 bytes for UTF-8 text. Feed adds bytes, Next(now) gives one key or nothing, and Pending
 * says whether bytes are held back. An ESC or an unfinished sequence is held until more bytes
 * finish it or kTimeout has passed, after which the held bytes come out as typed keys.
 */
#include "platform/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

constexpr double kTimeout = KeyDecoder::kEscTimeout;

// The two-byte key the decoder gives for an extended key: NUL, then the scan code.
Key Ext(unsigned char scan) { return Key{'\0', static_cast<char>(scan)}; }

// Every key the decoder gives without any more time passing.
std::vector<Key> Drain(KeyDecoder& decoder, double now) {
  // Next is called again and again at one fixed time, so a held ESC never times out here.
  std::vector<Key> keys;
  while (auto key = decoder.Next(now)) keys.push_back(*key);
  return keys;
}

struct Case {
  std::string bytes;
  std::vector<Key> keys;
};

TEST(KeyDecoderTest, TerminalBytesBecomePcKeys) {
  const std::vector<Case> cases = {
      {"\x1bOP", {Ext(0x3B)}},       {"\x1bOQ", {Ext(0x3C)}},       {"\x1bOR", {Ext(0x3D)}},
      {"\x1bOS", {Ext(0x3E)}},       {"\x1b[11~", {Ext(0x3B)}},     {"\x1b[12~", {Ext(0x3C)}},
      {"\x1b[13~", {Ext(0x3D)}},     {"\x1b[14~", {Ext(0x3E)}},     {"\x1b[15~", {Ext(0x3F)}},
      {"\x1b[17~", {Ext(0x40)}},     {"\x1b[18~", {Ext(kScanF7)}},  {"\x1b[19~", {Ext(kScanF8)}},
      {"\x1b[20~", {Ext(0x43)}},     {"\x1b[21~", {Ext(kScanF10)}}, {"\x1b[23~", {Ext(0x85)}},
      {"\x1b[24~", {Ext(0x86)}},     {"\x1b[[A", {Ext(0x3B)}},      {"\x1b[[E", {Ext(0x3F)}},
      {"\x1b[A", {Ext(0x48)}},       {"\x1b[B", {Ext(0x50)}},       {"\x1b[C", {Ext(0x4D)}},
      {"\x1b[D", {Ext(0x4B)}},       {"\x1bOA", {Ext(0x48)}},       {"\x1bOB", {Ext(0x50)}},
      {"\x1bOC", {Ext(0x4D)}},       {"\x1bOD", {Ext(0x4B)}},       {"\x1b[1~", {Ext(0x47)}},
      {"\x1b[H", {Ext(0x47)}},       {"\x1bOH", {Ext(0x47)}},       {"\x1b[4~", {Ext(0x4F)}},
      {"\x1b[F", {Ext(0x4F)}},       {"\x1b[2~", {Ext(0x52)}},      {"\x1b[3~", {Ext(0x53)}},
      {"\x1b[5~", {Ext(0x49)}},      {"\x1b[6~", {Ext(0x51)}},      {"\x1b[Z", {Ext(0x0F)}},
      // Modifiers change nothing: the PC keys the programs act on have none.
      {"\x1b[1;5A", {Ext(0x48)}},    {"\x1b[1;2P", {Ext(0x3B)}},    {"\x1b[18;2~", {Ext(kScanF7)}},
      {"\x1b[21;5~", {Ext(kScanF10)}},
      // Sequences no PC key has are dropped, and what follows them still arrives.
      {"\x1b[99~a", {"a"}},          {"\x1b[?1;2c", {}},            {"\x1b[<0;3;4M", {}},
      {"\x1b[I", {}},                {"\x1bOx", {}},                {"\x1b[1\r", {"\r"}},
      // Alt+x and ESC pressed twice.
      {"\x1bx", {"\x1b", "x"}},      {"\x1b\x1b[A", {"\x1b", Ext(0x48)}},
      {"a1 ", {"a", "1", " "}},      {"\x7f", {"\b"}},              {"\b", {"\b"}},
      {"\r", {"\r"}},                {"\n", {"\n"}},                {std::string(1, '\0'), {Ext(0x03)}},
      {"\xC3\xA9", {"\x82"}},        {"\xE2\x94\x82", {"\xB3"}},    {"\xC2\xAB\xC2\xBB", {"\xAE", "\xAF"}},
      {"\xE2\x82\xAC", {"?"}},       {"\xF0\x9F\x98\x80", {"?"}},   {"\xFF", {"?"}},
      {"\xE2\x94x", {"?", "x"}},     {"\x94", {"?"}},
  };
  // Two traced cases: ESC [ 1 CR drops the unfinished sequence but still gives the CR, and E2 94
  // then x gives ? for the broken character and then x.
  for (const Case& c : cases) {
    // A fresh decoder for each case, so nothing held from one case carries into the next.
    KeyDecoder decoder;
    decoder.Feed(c.bytes, 1.0);
    EXPECT_EQ(Drain(decoder, 1.0), c.keys) << testing::PrintToString(c.bytes);
    EXPECT_FALSE(decoder.Pending()) << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoderTest, LoneEscWaitsForItsTimeout) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 10.0);
  EXPECT_EQ(decoder.Next(10.0), std::nullopt);
  // At 0.9 of the timeout the lone ESC could still start a sequence, so it stays held.
  EXPECT_EQ(decoder.Next(10.0 + kTimeout * 0.9), std::nullopt);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Next(10.0 + kTimeout * 1.1), Key("\x1b"));
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, SequenceSplitAcrossReadsIsOneKey) {
  struct Split {
    std::vector<std::string> pieces;
    Key key;
  };
  const Split splits[] = {
      {{"\x1b", "[18~"}, Ext(kScanF7)},        {{"\x1b[1", "8~"}, Ext(kScanF7)},
      {{"\x1b[19", "~"}, Ext(kScanF8)},        {{"\x1bO", "P"}, Ext(0x3B)},
      {{"\x1b", "[", "2", "1~"}, Ext(kScanF10)}, {{"\xE2\x94", "\x82"}, "\xB3"},
  };
  for (const Split& split : splits) {
    KeyDecoder decoder;
    double now = 5.0;
    // Half a timeout passes after each piece but the last; with four pieces, 1.5 timeouts pass
    // after the ESC before the sequence completes, so the wait cannot be counted from the ESC
    // alone.
    for (std::size_t i = 0; i + 1 < split.pieces.size(); ++i) {
      decoder.Feed(split.pieces[i], now);
      now += kTimeout * 0.5;
      EXPECT_EQ(decoder.Next(now), std::nullopt) << testing::PrintToString(split.pieces);
    }
    decoder.Feed(split.pieces.back(), now);
    EXPECT_EQ(Drain(decoder, now), std::vector<Key>{split.key}) << testing::PrintToString(split.pieces);
  }
}

TEST(KeyDecoderTest, CutOffSequenceIsGivenUpAsTypedKeys) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[1", 2.0);
  EXPECT_EQ(Drain(decoder, 2.0), std::vector<Key>{});
  // Once the timeout passes, the partial sequence comes out as the three bytes typed: ESC, [ and
  // 1.
  EXPECT_EQ(Drain(decoder, 2.0 + kTimeout * 1.1), (std::vector<Key>{"\x1b", "[", "1"}));

  decoder.Feed("\xE2\x94", 3.0);
  // An unfinished UTF-8 character that times out becomes a single ?.
  EXPECT_EQ(Drain(decoder, 3.0 + kTimeout * 1.1), std::vector<Key>{"?"});
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, KeysQueuedBeforeAnEscComeOutWithoutWaiting) {
  KeyDecoder decoder;
  decoder.Feed("ab\x1b", 1.0);
  EXPECT_EQ(Drain(decoder, 1.0), (std::vector<Key>{"a", "b"}));
  EXPECT_TRUE(decoder.Pending());
  // The rest arrives 0.02 later, which is still within the timeout, so the held ESC joins it as
  // one key.
  decoder.Feed("[19~", 1.02);
  EXPECT_EQ(Drain(decoder, 1.02), std::vector<Key>{Ext(kScanF8)});
}

}  // namespace
}  // namespace platform
