#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/keyboard.hpp"
#include "platform/screen_model.hpp"

// Messages between a running door and a sysop's monitor on a stream socket. Each is a 4-byte
// big-endian length of what follows, a type byte and the payload:
//   Status  1  four texts, each a length byte and CP437 bytes: node, caller, minutes left, activity
//   Frame   2  2000 cells (character byte, PC attribute byte: fg | bg << 4 | blink << 7) row by
//              row, cursor row 1-25, cursor column 1-80, cursor shown 0/1, 4-byte bell count
//   End     3  the reason, up to 255 CP437 bytes
//   Key     4  one character (not 0), or 0 and a scan code
// Status, Frame and End go from the door to monitors, Key the other way.
namespace platform {

// Where a door keeps its monitor sockets, inside the door's directory.
inline constexpr const char* kMonitorDirectory = ".piptum";

// What a monitor shows beside a node: opaque texts, each cut to 255 bytes when sent.
struct NodeStatus {
  std::string node;
  std::string caller;
  std::string minutesLeft;
  std::string activity;
  bool operator==(const NodeStatus&) const = default;
};

// The whole local screen as a monitor rebuilds it.
struct ScreenFrame {
  std::array<Cell, ScreenModel::kRows * ScreenModel::kColumns> cells{};
  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorVisible = true;
  std::uint32_t bells = 0;
  bool operator==(const ScreenFrame&) const = default;
};

struct EndMessage {
  std::string reason;
  bool operator==(const EndMessage&) const = default;
};

struct KeyMessage {
  Key key;
  bool operator==(const KeyMessage&) const = default;
};

using MonitorMessage = std::variant<NodeStatus, ScreenFrame, EndMessage, KeyMessage>;

// Nothing longer is ever sent: the decoder refuses a larger length before its payload comes.
inline constexpr std::size_t kMaxMonitorMessage = 4096 + 64;
inline constexpr std::size_t kMaxMonitorText = 255;

ScreenFrame FrameOf(const ScreenModel& screen);
// Makes `screen` show the frame: every cell, the cursor and the bell count.
void ApplyFrame(const ScreenFrame& frame, ScreenModel& screen);

// The framed bytes of one message. Texts are cut to kMaxMonitorText; a Key that is neither one
// character nor 0 and a scan code is not a key, and gives an empty string.
std::string EncodeMessage(const MonitorMessage& message);

// Takes the bytes of a stream in any split and gives its messages in order. Anything off (an
// unknown type, a length over the limit, a payload of the wrong size or form) makes the stream
// malformed for good: nothing after it is trusted.
class MonitorDecoder {
 public:
  void Feed(std::string_view bytes);
  // The next whole message, if one has come and the stream is sound.
  std::optional<MonitorMessage> Next();
  bool Malformed() const { return malformed_; }

 private:
  std::string buffer_;
  std::size_t start_ = 0;  // where the next message begins in buffer_
  bool malformed_ = false;
};

}  // namespace platform
