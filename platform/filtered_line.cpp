/*
 * Presents an inner line as CP437 text and keys, converting bytes on the way out and decoding them
 * on the way in. Incoming bytes pass the telnet reader, the UTF-8 reader and the key filter into
 * the `keys_` queue. `Receive` and `BytesWaiting` refill that queue through `Pump` only when it is
 * empty.
 */
#include "platform/filtered_line.hpp"

namespace platform {

FilteredLine::FilteredLine(std::unique_ptr<CallerLine> inner, LineTranslation translation)
    : inner_(std::move(inner)), translation_(translation) {}

void FilteredLine::Send(std::string_view bytes) {
  // With neither translation the bytes go out untouched, without a copy.
  if (!translation_.utf8 && !translation_.telnet) {
    inner_->Send(bytes);
    return;
  }
  std::string out = translation_.utf8 ? Cp437TextToUtf8(bytes) : std::string(bytes);
  // Escaping comes after the UTF-8 conversion, so it covers the bytes exactly as they are sent.
  if (translation_.telnet) out = TelnetEscape(out);
  inner_->Send(out);
}

void FilteredLine::Pump() {
  // One byte at a time, so that bytes not yet needed stay on the line with its own carrier rules.
  while (keys_.empty()) {
    const std::optional<unsigned char> byte = inner_->Receive();
    if (!byte) return;
    std::string bytes(1, static_cast<char>(*byte));
    // Each reader may hold a partial sequence and return nothing, so the loop goes on until the
    // key filter gives out at least one key.
    if (translation_.telnet) bytes = telnet_.Feed(bytes);
    if (translation_.utf8) bytes = utf8_.Feed(bytes);
    keys_ += keyFilter_.Feed(bytes);
  }
}

std::optional<unsigned char> FilteredLine::Receive() {
  Pump();
  if (keys_.empty()) return std::nullopt;
  // Keys leave in the order they arrived.
  const auto key = static_cast<unsigned char>(keys_.front());
  keys_.erase(0, 1);
  return key;
}

bool FilteredLine::BytesWaiting() {
  Pump();
  return !keys_.empty();
}

}  // namespace platform
