// The filters between a caller's line and the door (telnet reader, UTF-8 reader, caller key
// filter) on any bytes.
//
// None of them waits on a timer, so each gives the same output however the bytes are split into
// reads: whole, byte by byte, or in two pieces split at any point. Beside that:
//   - telnet: what TelnetEscape sends comes back from the reader as it was, except that the reader
//     takes CR LF and CR NUL as one CR (the network line end and a bare CR), on purpose;
//   - UTF-8: CP437 text sent as UTF-8 reads back as the same CP437 text, byte for byte;
//   - keys: no ESC or DEL ever reaches the door, and bytes without ESC pass as they are (DEL as BS).
#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "platform/caller_keys.hpp"
#include "platform/telnet.hpp"
#include "platform/utf8.hpp"

namespace {

using fuzzcheck::Require;

constexpr std::size_t kSplitEveryPointUpTo = 512;  // splitting is quadratic; longer inputs split at a few points

template <typename Filter>
std::string Filtered(std::string_view bytes, std::size_t split) {
  Filter filter;
  const std::size_t at = std::min(split, bytes.size());
  std::string out = filter.Feed(bytes.substr(0, at));
  return out + filter.Feed(bytes.substr(at));
}

template <typename Filter>
std::string FilteredByteByByte(std::string_view bytes) {
  Filter filter;
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) out += filter.Feed(bytes.substr(i, 1));
  return out;
}

template <typename Filter>
std::string RequireAnySplit(std::string_view bytes, const char* what) {
  const std::string whole = Filtered<Filter>(bytes, bytes.size());
  Require(FilteredByteByByte<Filter>(bytes) == whole, what);
  const std::size_t step = bytes.size() <= kSplitEveryPointUpTo ? 1 : bytes.size() / 64;
  for (std::size_t at = 0; at <= bytes.size(); at += step) Require(Filtered<Filter>(bytes, at) == whole, what);
  return whole;
}

// The data as the telnet reader gives it back: a NUL or LF right after a CR it kept is dropped.
std::string TelnetLineEnds(std::string_view data) {
  std::string out;
  bool afterCr = false;
  for (char c : data) {
    if (afterCr && (c == '\0' || c == '\n')) {
      afterCr = false;
      continue;
    }
    out.push_back(c);
    afterCr = c == '\r';
  }
  return out;
}

void CheckTelnet(std::string_view bytes) {
  const std::string data = RequireAnySplit<platform::TelnetReader>(bytes, "telnet data does not depend on the reads");
  Require(data.size() <= bytes.size(), "telnet commands only take bytes away");
  platform::TelnetReader reader;
  Require(reader.Feed(platform::TelnetEscape(bytes)) == TelnetLineEnds(bytes), "escaped data reads back as sent");
}

void CheckUtf8(std::string_view bytes) {
  const std::string text = RequireAnySplit<platform::Utf8Reader>(bytes, "UTF-8 text does not depend on the reads");
  Require(text.size() <= bytes.size(), "a character takes at least one byte");
  platform::Utf8Reader reader;
  Require(reader.Feed(platform::Cp437TextToUtf8(bytes)) == bytes, "CP437 text sent as UTF-8 reads back the same");
}

void CheckKeys(std::string_view bytes) {
  const std::string keys = RequireAnySplit<platform::CallerKeyFilter>(bytes, "keys do not depend on the reads");
  Require(keys.find('\x1b') == std::string::npos && keys.find('\x7f') == std::string::npos,
          "no ESC or DEL reaches the door");
  if (bytes.find('\x1b') == std::string_view::npos) {
    std::string expected(bytes);
    std::replace(expected.begin(), expected.end(), '\x7f', '\b');
    Require(keys == expected, "bytes without ESC are keys as they are");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = fuzzcheck::Bytes(data, size);
  CheckTelnet(bytes);
  CheckUtf8(bytes);
  CheckKeys(bytes);
  return 0;
}
