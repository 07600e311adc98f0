// The monitor protocol's decoder on a stream of any bytes, whole and split.
//
// Whatever comes, the decoder never yields a message that breaks its own limits (texts of at most
// 255 bytes, cells and cursor on the 80x25 screen, keys that are keys), every message it yields is
// the exact encoding of what it decoded (so a monitor and a door can never disagree on a message),
// a frame shown on a screen model reads back from it unchanged, and the messages do not depend on
// how the stream was split into reads. Once the stream is malformed nothing more comes out.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz_check.hpp"
#include "platform/monitor_protocol.hpp"

namespace {

using fuzzcheck::Require;
using platform::MonitorMessage;

constexpr std::size_t kSplitPoints = 64;  // a frame is 4 KiB: split at a spread of points, not every one

bool IsKey(const platform::Key& key) {
  return (key.size() == 1 && key[0] != '\0') || (key.size() == 2 && key[0] == '\0');
}

void RequireWithinLimits(const MonitorMessage& message) {
  if (const auto* status = std::get_if<platform::NodeStatus>(&message)) {
    for (const std::string* text : {&status->node, &status->caller, &status->minutesLeft, &status->activity}) {
      Require(text->size() <= platform::kMaxMonitorText, "a status text holds at most 255 bytes");
    }
  } else if (const auto* frame = std::get_if<platform::ScreenFrame>(&message)) {
    for (const platform::Cell& cell : frame->cells) Require(cell.fg <= 15 && cell.bg <= 7, "a cell's colours");
    Require(frame->cursorRow >= 1 && frame->cursorRow <= platform::ScreenModel::kRows, "the cursor row");
    Require(frame->cursorColumn >= 1 && frame->cursorColumn <= platform::ScreenModel::kColumns, "the cursor column");
    platform::ScreenModel screen;
    platform::ApplyFrame(*frame, screen);
    Require(platform::FrameOf(screen) == *frame, "a frame shown on a screen reads back unchanged");
  } else if (const auto* end = std::get_if<platform::EndMessage>(&message)) {
    Require(end->reason.size() <= platform::kMaxMonitorText, "an end reason holds at most 255 bytes");
  } else {
    Require(IsKey(std::get<platform::KeyMessage>(message).key), "a key message holds a key");
  }
}

struct Decoded {
  std::vector<MonitorMessage> messages;
  bool malformed = false;
};

Decoded Decode(std::string_view bytes, std::size_t split) {
  platform::MonitorDecoder decoder;
  Decoded decoded;
  for (std::string_view piece : {bytes.substr(0, split), bytes.substr(split)}) {
    decoder.Feed(piece);
    while (auto message = decoder.Next()) decoded.messages.push_back(std::move(*message));
  }
  decoded.malformed = decoder.Malformed();
  if (decoded.malformed) {
    decoder.Feed(platform::EncodeMessage(platform::EndMessage{"after"}));
    Require(!decoder.Next(), "nothing comes out of a malformed stream");
  }
  return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = fuzzcheck::Bytes(data, size);
  const Decoded whole = Decode(bytes, bytes.size());
  std::string encoded;
  for (const MonitorMessage& message : whole.messages) {
    RequireWithinLimits(message);
    encoded += platform::EncodeMessage(message);
  }
  Require(std::string_view(bytes).starts_with(encoded), "each message is the encoding of what was decoded");

  const std::size_t step = bytes.size() <= kSplitPoints ? 1 : bytes.size() / kSplitPoints;
  for (std::size_t at = 0; at <= bytes.size(); at += step) {
    const Decoded split = Decode(bytes, at);
    Require(split.messages == whole.messages && split.malformed == whole.malformed,
            "the messages do not depend on how the stream was read");
  }
  return 0;
}
