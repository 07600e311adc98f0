/*
 * Checks the monitor protocol. EncodeMessage turns a NodeStatus, ScreenFrame, EndMessage or
 * KeyMessage into one framed message. MonitorDecoder takes a byte stream in pieces through Feed
 * and gives whole messages through Next until it meets a fault; after that Malformed is true and
 * nothing more comes out. FrameOf takes a frame from a ScreenModel and ApplyFrame writes one back,
 * and the tests round-trip each kind, rebuild a busy screen, cut texts, refuse keys, feed broken
 * streams and split one stream at every byte.
 */
#include "platform/monitor_protocol.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// A message framed by hand: big-endian length of type and payload, then both.
std::string Raw(unsigned char type, const std::string& payload) {
  // The length counts the type byte too: Raw(4, "ab") gives 00 00 00 03, then 04, a and b.
  const std::size_t length = payload.size() + 1;
  std::string bytes{static_cast<char>(length >> 24), static_cast<char>(length >> 16 & 0xFF),
                    static_cast<char>(length >> 8 & 0xFF), static_cast<char>(length & 0xFF)};
  bytes.push_back(static_cast<char>(type));
  return bytes + payload;
}

std::vector<MonitorMessage> DecodeAll(const std::vector<std::string>& pieces, bool* malformed = nullptr) {
  MonitorDecoder decoder;
  std::vector<MonitorMessage> messages;
  // Messages are drained after every piece, so a split stream is decoded as it arrives.
  for (const std::string& piece : pieces) {
    decoder.Feed(piece);
    while (auto message = decoder.Next()) messages.push_back(*message);
  }
  // Optional out-parameter for tests that check the decoder's fault flag.
  if (malformed != nullptr) *malformed = decoder.Malformed();
  return messages;
}

// A screen with something in every corner of the encoding: bright and blinking colours, every
// background, CP437 bytes high and low, the cursor in the last cell and hidden, many bells.
ScreenModel BusyScreen() {
  ScreenModel screen;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    // Row r gets foreground 5r mod 32 and background r mod 8, so the 25 rows cover many
    // foregrounds and all eight backgrounds.
    screen.SetColour((row * 5) % 32, row % 8);
    screen.MoveCursor(row, 1);
    std::string text;
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      // Row 1, column 1 gives 81; across the 2000 cells the values wrap through every byte from 0
      // to 255.
      const int byte = (row * 80 + column) % 256;
      const bool control = byte == 7 || byte == 10 || byte == 12 || byte == 13 || byte == 29;
      text.push_back(static_cast<char>(control ? 'x' : byte));
    }
    screen.Write(text);
  }
  screen.MoveCursor(25, 80);
  screen.ShowCursor(false);
  // 70000 does not fit in 16 bits, so the round trip checks that the bell count is not cut short.
  screen.SetBells(70000);
  return screen;
}

ScreenFrame BusyFrame() { return FrameOf(BusyScreen()); }

TEST(MonitorProtocolTest, EachMessageComesBackAsSent) {
  const std::vector<MonitorMessage> sent = {
      NodeStatus{"1", "Joe Caller", "42", "round 3"},
      NodeStatus{},
      BusyFrame(),
      ScreenFrame{},
      EndMessage{"Carrier Dropped"},
      EndMessage{""},
      KeyMessage{"a"},
      KeyMessage{"\xdb"},
      KeyMessage{std::string{'\0', '\x44'}},
  };
  for (const MonitorMessage& message : sent) {
    const std::vector<MonitorMessage> got = DecodeAll({EncodeMessage(message)});
    // index() names the variant alternative in a failure message.
    ASSERT_EQ(got.size(), 1u) << message.index();
    EXPECT_EQ(got[0], message) << message.index();
  }
}

TEST(MonitorProtocolTest, AFrameRebuildsTheScreenItWasTakenFrom) {
  const ScreenModel original = BusyScreen();
  // Row 4's colour carries the blink attribute, so the cell-by-cell comparison below covers it.
  ASSERT_TRUE(original.At(4, 1).blink);
  ScreenModel copy;
  copy.Write("old text that must go");
  const unsigned long before = copy.Version();
  // Every cell, the cursor, its visibility and the bell count must be replaced by the frame's,
  // whatever the copy held before.
  ApplyFrame(FrameOf(original), copy);
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      ASSERT_EQ(copy.At(row, column), original.At(row, column)) << row << "," << column;
    }
  }
  EXPECT_EQ(copy.Row(), 25);
  EXPECT_EQ(copy.Column(), 80);
  EXPECT_FALSE(copy.CursorVisible());
  EXPECT_EQ(copy.Bells(), 70000);
  EXPECT_GT(copy.Version(), before);  // a renderer must see the change
}

TEST(MonitorProtocolTest, LongTextsAreCutAndWhatIsNotAKeyIsNotSent) {
  const std::string longText(300, 'n');
  const auto got =
      DecodeAll({EncodeMessage(NodeStatus{longText, "c", "m", "a"}), EncodeMessage(EndMessage{longText})});
  ASSERT_EQ(got.size(), 2u);
  // Texts over 255 bytes are cut to 255 when encoded, and the decoder accepts the result.
  EXPECT_EQ(std::get<NodeStatus>(got[0]).node, std::string(255, 'n'));
  EXPECT_EQ(std::get<EndMessage>(got[1]).reason, std::string(255, 'n'));
  for (const Key& notAKey : {Key(), Key(1, '\0'), Key("ab"), Key(std::string{'\0', 'A', 'B'})}) {
    // Empty, a lone NUL, two characters, and NUL with two bytes are no key, so each encodes to
    // nothing.
    EXPECT_EQ(EncodeMessage(KeyMessage{notAKey}), "") << notAKey.size();
  }
}

TEST(MonitorProtocolTest, MalformedStreamsAreRefused) {
  // Drops the four length bytes and the type byte, leaving the frame payload.
  const std::string frame = EncodeMessage(BusyFrame()).substr(5);
  std::string badCursorRow = frame, badCursorColumn = frame, badVisible = frame;
  // Going by the case names, payload bytes 4000, 4001 and 4002 hold the cursor row, cursor column
  // and shown flag; 26 and 0 fall outside the 25 by 80 screen, and 2 is neither shown nor hidden.
  badCursorRow[4000] = 26;
  badCursorColumn[4001] = 0;
  badVisible[4002] = 2;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"type 0", Raw(0, "x")},
      {"unknown type", Raw(5, "x")},
      {"type 255", Raw(255, "")},
      {"length 0", std::string(4, '\0')},
      {"length over the limit, refused before the payload", std::string("\x00\x01\x00\x00", 4)},
      {"length 4 GiB", std::string("\xff\xff\xff\xff", 4)},
      {"status text past the end", Raw(1, std::string("\x01" "a" "\x01" "b" "\x01" "c" "\x05" "d", 8))},
      {"status with three texts", Raw(1, std::string("\x01" "a" "\x01" "b" "\x01" "c", 6))},
      {"status with a byte after the texts", Raw(1, std::string("\x00\x00\x00\x00" "z", 5))},
      {"frame a byte short", Raw(2, frame.substr(0, frame.size() - 1))},
      {"frame a byte long", Raw(2, frame + "x")},
      {"frame cursor row 26", Raw(2, badCursorRow)},
      {"frame cursor column 0", Raw(2, badCursorColumn)},
      {"frame cursor shown 2", Raw(2, badVisible)},
      {"end reason of 256 bytes", Raw(3, std::string(256, 'r'))},
      {"key of no bytes", Raw(4, "")},
      {"key 0 alone", Raw(4, std::string(1, '\0'))},
      {"two characters", Raw(4, "ab")},
      {"three bytes", Raw(4, std::string{'\0', 'A', 'B'})},
  };
  // A sound key message is sent before and after each bad one.
  const std::string good = EncodeMessage(KeyMessage{"k"});
  for (const auto& c : cases) {
    bool malformed = false;
    // A sound message before is still given; nothing after the fault is trusted.
    const auto got = DecodeAll({good, c.bytes, good}, &malformed);
    EXPECT_TRUE(malformed) << c.name;
    // Only the first good message comes out; after the fault the decoder gives nothing, not even
    // the good one that follows.
    EXPECT_EQ(got.size(), 1u) << c.name;
  }
}

TEST(MonitorProtocolTest, AnOversizedLengthIsRefusedAtOnce) {
  MonitorDecoder decoder;
  decoder.Feed(std::string("\x00\x00\x20\x00", 4));  // 8 KiB: more than any message
  // Refused from the header alone, without waiting for 8192 bytes that may never come.
  EXPECT_FALSE(decoder.Next());
  EXPECT_TRUE(decoder.Malformed());
}

TEST(MonitorProtocolTest, AStreamSplitAnywhereGivesTheSameMessages) {
  const std::vector<MonitorMessage> sent = {NodeStatus{"12", "Sysop", "9", "menu"}, BusyFrame(),
                                            KeyMessage{std::string{'\0', '\x41'}}, EndMessage{"Time Expired"}};
  std::string stream;
  for (const MonitorMessage& message : sent) stream += EncodeMessage(message);

  // Every cut from before the first byte to after the last must decode to the same four messages,
  // with no fault.
  for (std::size_t split = 0; split <= stream.size(); ++split) {
    bool malformed = true;
    const auto got = DecodeAll({stream.substr(0, split), stream.substr(split)}, &malformed);
    ASSERT_FALSE(malformed) << split;
    ASSERT_EQ(got, sent) << split;
  }
  std::vector<std::string> bytes;
  // Last, the stream is fed one byte per piece.
  for (char c : stream) bytes.emplace_back(1, c);
  EXPECT_EQ(DecodeAll(bytes), sent);
}

}  // namespace
}  // namespace platform
