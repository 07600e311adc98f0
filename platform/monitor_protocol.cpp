/*
 * Turns monitor messages into length-framed bytes and back, and copies a ScreenModel to and from a
 * ScreenFrame. EncodeMessage picks the Payload overload for the variant's type and puts the
 * big-endian length of type byte plus payload in front. MonitorDecoder collects fed bytes; Next
 * reads the length, checks it against the limit, hands the type byte and payload to Decode, and
 * marks the stream malformed for good on any failure. FrameOf and ApplyFrame walk cells row by row
 * in the same order the encoder and decoder use.
 */
#include "platform/monitor_protocol.hpp"

namespace platform {
namespace {

enum Type : unsigned char { kStatus = 1, kFrame = 2, kEnd = 3, kKey = 4 };

constexpr std::size_t kCells = ScreenModel::kRows * ScreenModel::kColumns;
// Cell bytes plus cursor row, cursor column, cursor shown flag and the 4-byte bell count, not
// counting the type byte: 2000 * 2 + 3 + 4 = 4007.
constexpr std::size_t kFramePayload = kCells * 2 + 3 + 4;
constexpr std::size_t kLengthBytes = 4;

// Maps 1-based row and column to the row-major array index; row 2, column 1 gives 80.
std::size_t CellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * ScreenModel::kColumns + column - 1);
}
// The type byte and a frame payload (4008 bytes) must fit under the decoder's length limit, or
// every frame would be refused as malformed.
static_assert(1 + kFramePayload <= kMaxMonitorMessage);

// Most significant byte first: 0x01020304 gives the bytes 01 02 03 04.
void PutUint32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Reads only the first four bytes; the caller must make sure that many are there.
std::uint32_t GetUint32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

void PutText(std::string& out, std::string_view text) {
  // Cutting to 255 keeps the length within the single prefix byte; a 300-byte text goes out as its
  // first 255 bytes.
  text = text.substr(0, kMaxMonitorText);
  out.push_back(static_cast<char>(text.size()));
  out.append(text);
}

// Takes one length-prefixed text off the front of `payload`; false when it runs past the end.
bool TakeText(std::string_view& payload, std::string& text) {
  if (payload.empty()) return false;
  const std::size_t size = static_cast<unsigned char>(payload[0]);
  // On a short payload nothing is consumed and `text` is left as it was.
  if (payload.size() < 1 + size) return false;
  text.assign(payload.substr(1, size));
  payload.remove_prefix(1 + size);
  return true;
}

unsigned char Attribute(const Cell& cell) {
  // Foreground in bits 0-3, background in bits 4-6, blink in bit 7: fg 14, bg 1, blinking gives
  // 0x9E.
  return static_cast<unsigned char>((cell.fg & 15) | (cell.bg & 7) << 4 | (cell.blink ? 0x80 : 0));
}

Cell CellOf(unsigned char ch, unsigned char attribute) {
  const auto fg = static_cast<unsigned char>(attribute & 15);
  const auto bg = static_cast<unsigned char>(attribute >> 4 & 7);
  return Cell{ch, fg, bg, (attribute & 0x80) != 0};
}

bool IsKey(const Key& key) {
  // Either one non-zero character, or a zero byte followed by a scan code; an empty key or a
  // longer one is refused.
  return (key.size() == 1 && key[0] != '\0') || (key.size() == 2 && key[0] == '\0');
}

std::string Payload(const NodeStatus& status) {
  std::string payload(1, static_cast<char>(kStatus));
  // The four texts go in this fixed order, which DecodeStatus reads back in the same order.
  for (const std::string* text : {&status.node, &status.caller, &status.minutesLeft, &status.activity}) {
    PutText(payload, *text);
  }
  return payload;
}

std::string Payload(const ScreenFrame& frame) {
  std::string payload(1, static_cast<char>(kFrame));
  payload.reserve(1 + kFramePayload);
  for (const Cell& cell : frame.cells) {
    payload.push_back(static_cast<char>(cell.ch));
    payload.push_back(static_cast<char>(Attribute(cell)));
  }
  // Only the low byte of each cursor value is sent; the decoder refuses a row outside 1-25 or a
  // column outside 1-80.
  payload.push_back(static_cast<char>(frame.cursorRow));
  payload.push_back(static_cast<char>(frame.cursorColumn));
  payload.push_back(frame.cursorVisible ? 1 : 0);
  PutUint32(payload, frame.bells);
  return payload;
}

std::string Payload(const EndMessage& end) {
  std::string payload(1, static_cast<char>(kEnd));
  // End carries its reason without a length byte: the frame length says where it stops.
  payload += std::string_view(end.reason).substr(0, kMaxMonitorText);
  return payload;
}

std::string Payload(const KeyMessage& key) {
  // An empty payload tells EncodeMessage to give nothing at all for an invalid key.
  if (!IsKey(key.key)) return {};
  return std::string(1, static_cast<char>(kKey)) + key.key;
}

std::optional<MonitorMessage> DecodeStatus(std::string_view payload) {
  NodeStatus status;
  for (std::string* text : {&status.node, &status.caller, &status.minutesLeft, &status.activity}) {
    if (!TakeText(payload, *text)) return std::nullopt;
  }
  // Bytes left after the four texts make the message malformed rather than ignored.
  if (!payload.empty()) return std::nullopt;
  return status;
}

std::optional<MonitorMessage> DecodeFrame(std::string_view payload) {
  // Only the exact frame size is accepted, so each byte position below is in range.
  if (payload.size() != kFramePayload) return std::nullopt;
  ScreenFrame frame;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(payload[at]); };
  for (std::size_t i = 0; i < kCells; ++i) frame.cells[i] = CellOf(byte(2 * i), byte(2 * i + 1));
  frame.cursorRow = byte(2 * kCells);
  frame.cursorColumn = byte(2 * kCells + 1);
  const unsigned char visible = byte(2 * kCells + 2);
  if (frame.cursorRow < 1 || frame.cursorRow > ScreenModel::kRows || frame.cursorColumn < 1 ||
      frame.cursorColumn > ScreenModel::kColumns || visible > 1) {
    return std::nullopt;
  }
  frame.cursorVisible = visible == 1;
  // The bell count is the last four bytes, after the three cursor bytes.
  frame.bells = GetUint32(payload.substr(2 * kCells + 3));
  return frame;
}

std::optional<MonitorMessage> Decode(unsigned char type, std::string_view payload) {
  switch (type) {
    case kStatus: return DecodeStatus(payload);
    case kFrame: return DecodeFrame(payload);
    case kEnd:
      // A reason longer than the encoder would ever send is treated as a malformed stream.
      if (payload.size() > kMaxMonitorText) return std::nullopt;
      return EndMessage{std::string(payload)};
    case kKey: {
      // The key's bytes are the whole payload, so its size decides between a character and a scan
      // code.
      KeyMessage key{Key(payload)};
      if (!IsKey(key.key)) return std::nullopt;
      return key;
    }
    default: return std::nullopt;
  }
}

}  // namespace

ScreenFrame FrameOf(const ScreenModel& screen) {
  ScreenFrame frame;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      // At gives each cell by 1-based position; CellIndex puts it in the row-major slot the
      // encoder walks.
      frame.cells[CellIndex(row, column)] = screen.At(row, column);
    }
  }
  frame.cursorRow = screen.Row();
  frame.cursorColumn = screen.Column();
  frame.cursorVisible = screen.CursorVisible();
  frame.bells = static_cast<std::uint32_t>(screen.Bells());
  return frame;
}

void ApplyFrame(const ScreenFrame& frame, ScreenModel& screen) {
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      // Each SetCell, MoveCursor, ShowCursor and SetBells call goes through the model's own
      // setters, so its version moves on as for any local change.
      screen.SetCell(row, column, frame.cells[CellIndex(row, column)]);
    }
  }
  screen.MoveCursor(frame.cursorRow, frame.cursorColumn);
  screen.ShowCursor(frame.cursorVisible);
  screen.SetBells(static_cast<int>(frame.bells));
}

std::string EncodeMessage(const MonitorMessage& message) {
  const std::string payload = std::visit([](const auto& m) { return Payload(m); }, message);
  // Only an invalid key gives an empty payload, since every other payload starts with its type
  // byte.
  if (payload.empty()) return {};
  std::string framed;
  framed.reserve(kLengthBytes + payload.size());
  PutUint32(framed, static_cast<std::uint32_t>(payload.size()));
  framed += payload;
  return framed;
}

void MonitorDecoder::Feed(std::string_view bytes) {
  // After the stream is malformed, further bytes are dropped, so the buffer stops growing.
  if (malformed_) return;
  // Drop what earlier messages used before the buffer grows again.
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  // Compacting before appending keeps `start_` at 0, so it still points at the first unread
  // message.
  buffer_.append(bytes);
}

std::optional<MonitorMessage> MonitorDecoder::Next() {
  if (malformed_) return std::nullopt;
  const std::string_view rest = std::string_view(buffer_).substr(start_);
  // A partial length waits for more bytes; nothing is consumed.
  if (rest.size() < kLengthBytes) return std::nullopt;
  const std::uint32_t length = GetUint32(rest);
  // A zero length (no type byte) or one over the limit fails at once, without waiting for a
  // payload that may never come.
  if (length == 0 || length > kMaxMonitorMessage) {
    malformed_ = true;
    return std::nullopt;
  }
  // A whole length has come but not yet its payload: wait, leaving `start_` where it is.
  if (rest.size() < kLengthBytes + length) return std::nullopt;
  std::optional<MonitorMessage> message =
      Decode(static_cast<unsigned char>(rest[kLengthBytes]), rest.substr(kLengthBytes + 1, length - 1));
  if (!message) {
    malformed_ = true;
    return std::nullopt;
  }
  // A Key of 0 and a scan code has length 3 (type byte plus two), so `start_` moves on by 7.
  start_ += kLengthBytes + length;
  return message;
}

}  // namespace platform
