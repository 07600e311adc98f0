/*
 * Checks that FilteredLine, wrapped round a scripted inner line, turns raw line bytes into keys
 * and outgoing text into line bytes under each LineTranslation, and how it reports waiting bytes
 * and carrier. ScriptLine hands out its incoming string one byte per Receive and appends every
 * Send to sent, so each test fills incoming, reads through the wrapper and compares what the inner
 * line was given.
 */
#include "platform/filtered_line.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace platform {
namespace {

// A line that hands out scripted bytes and keeps what is sent.
class ScriptLine final : public CallerLine {
 public:
  // Bytes still to be handed out; Receive takes them from the front, and BytesWaiting is true
  // while any remain.
  std::string incoming;
  std::string sent;
  // Cleared by a test to stand for a hang-up; Carrier reports it as it is.
  bool carrier = true;
  void Send(std::string_view bytes) override { sent.append(bytes); }
  std::optional<unsigned char> Receive() override {
    if (incoming.empty()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(incoming.front());
    incoming.erase(0, 1);
    return byte;
  }
  bool BytesWaiting() override { return !incoming.empty(); }
  bool Cts() override { return true; }
  bool Carrier() override { return carrier; }
  void RaiseDtr() override {}
  void Release() override {}
  int WaitDescriptor() const override { return -1; }
  double ModemPollPeriod() const override { return 0; }
};

// Reads until Receive gives nothing, so a dropped sequence adds nothing to the result.
std::string ReceiveAll(CallerLine& line) {
  std::string keys;
  while (const auto key = line.Receive()) keys += static_cast<char>(*key);
  return keys;
}

struct Case {
  const char* name;
  LineTranslation translation;
  std::string incoming;
  std::string keys;
  std::string send;
  std::string sent;
};

TEST(FilteredLine, TranslatesEachWayAsChosen) {
  // The telnet case, traced: the three-byte command is dropped, the doubled 255 becomes one 255
  // and CR LF becomes CR, giving a, 255, CR; going out, the 255 is doubled.
  const Case cases[] = {
      {"plain serial", {false, false}, "a\x7f\x1b[Db\xff\r", "a\bb\xff\r", "\xC9\xff\r\n", "\xC9\xff\r\n"},
      {"telnet", {true, false}, "\xff\xfd\x01" "a\xff\xff\r\n", "a\xff\r", "\xC9\xff\r\n", "\xC9\xff\xff\r\n"},
      {"UTF-8", {false, true}, "\u2550\u20ac\x7f\r", "\xCD?\b\r", "\xC9\xFE\r\n", "\u2554\u25a0\r\n"},
      // Byte 255 goes out as U+00A0 in UTF-8, so telnet finds nothing to double.
      {"telnet and UTF-8", {true, true}, "\xff\xfb\x18\u00e9\x1bOP\r\0", "\x82\r", "\xff\x82", "\u00a0\u00e9"},
  };
  for (const Case& c : cases) {
    auto script = std::make_unique<ScriptLine>();
    ScriptLine& inner = *script;
    inner.incoming = c.incoming;
    // The wrapper takes ownership of the script, and inner stays a reference to it for feeding
    // input and reading what was sent.
    FilteredLine line(std::move(script), c.translation);
    EXPECT_EQ(ReceiveAll(line), c.keys) << c.name;
    line.Send(c.send);
    EXPECT_EQ(inner.sent, c.sent) << c.name;
  }
}

TEST(FilteredLine, BytesWaitingOnlyForKeysNotForDroppedSequences) {
  auto script = std::make_unique<ScriptLine>();
  ScriptLine& inner = *script;
  FilteredLine line(std::move(script), LineTranslation{true, false});
  // Only a telnet command and an arrow sequence, both dropped by the wrapper, so no key waits.
  inner.incoming = "\xff\xfb\x01\x1b[A";
  EXPECT_FALSE(line.BytesWaiting());
  inner.incoming = "x";
  EXPECT_TRUE(line.BytesWaiting());
  EXPECT_EQ(line.Receive(), 'x');
}

TEST(FilteredLine, AKeyAlreadyTakenOffTheLineStillCountsAfterHangUp) {
  auto script = std::make_unique<ScriptLine>();
  ScriptLine& inner = *script;
  FilteredLine line(std::move(script), LineTranslation{});
  inner.incoming = "\r";
  // BytesWaiting has already taken the CR off the inner line, so the hang-up below comes after the
  // key left the line.
  ASSERT_TRUE(line.BytesWaiting());
  inner.carrier = false;
  // Carrier stays true while that key waits in the wrapper, and turns false once it has been
  // received.
  EXPECT_TRUE(line.Carrier());
  EXPECT_EQ(line.Receive(), '\r');
  EXPECT_FALSE(line.Carrier());
}

}  // namespace
}  // namespace platform
