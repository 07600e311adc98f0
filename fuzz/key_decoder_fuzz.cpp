// The console key decoder on any bytes, fed whole and split at every point.
//
// The decoder keeps an unfinished sequence (ESC, ESC [ ..., a UTF-8 lead byte) until more bytes
// come or until kEscTimeout has passed since the last feed, when it gives the part up as keys. So:
//   - bytes that arrive in pieces, each within kEscTimeout of the one before, decode to exactly
//     the keys of the same bytes arriving at once;
//   - a pause of kEscTimeout or more between two pieces decodes each piece on its own: the keys
//     are those of the first piece alone followed by those of the second alone.
// Every key is one character or 0 followed by a scan code, and nothing stays pending once the
// timeout has passed after the last feed.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "platform/key_decoder.hpp"

namespace {

using fuzzcheck::Require;
using platform::Key;
using platform::KeyDecoder;

constexpr double kTimeout = KeyDecoder::kEscTimeout;
constexpr double kWithin = kTimeout / 2;
constexpr double kPause = kTimeout * 2;
constexpr std::size_t kSplitEveryPointUpTo = 512;  // splitting is quadratic; longer inputs split at a few points

void Drain(KeyDecoder& decoder, double now, std::vector<Key>& keys) {
  while (auto key = decoder.Next(now)) {
    Require(key->size() == 1 || (key->size() == 2 && (*key)[0] == '\0'), "a key is a character or 0 + scan code");
    keys.push_back(*key);
  }
}

// Pieces fed one after another, `gap` seconds apart, the decoder asked for keys just before and
// after each piece; then once more well after the timeout.
std::vector<Key> Decode(const std::vector<std::string_view>& pieces, double gap) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  double now = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    now = static_cast<double>(i) * gap;
    Drain(decoder, now, keys);  // what the wait for this piece already gave up
    decoder.Feed(pieces[i], now);
    Drain(decoder, now, keys);
  }
  Drain(decoder, now + 2 * kTimeout, keys);
  Require(!decoder.Pending(), "nothing is left pending once the timeout has passed");
  return keys;
}

std::vector<Key> Joined(std::vector<Key> first, const std::vector<Key>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

void RequireSplitAt(std::string_view bytes, std::size_t at, const std::vector<Key>& whole) {
  const std::string_view head = bytes.substr(0, at);
  const std::string_view tail = bytes.substr(at);
  Require(Decode({head, tail}, kWithin) == whole, "pieces within the timeout decode like the whole");
  Require(Decode({head, tail}, kPause) == Joined(Decode({head}, kWithin), Decode({tail}, kWithin)),
          "a pause of the timeout decodes each piece on its own");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = fuzzcheck::Bytes(data, size);
  const std::vector<Key> whole = Decode({bytes}, kWithin);

  std::vector<std::string_view> singles;
  for (std::size_t i = 0; i < bytes.size(); ++i) singles.push_back(std::string_view(bytes).substr(i, 1));
  Require(Decode(singles, kWithin) == whole, "byte by byte within the timeout decodes like the whole");

  const std::size_t step = bytes.size() <= kSplitEveryPointUpTo ? 1 : bytes.size() / 64;
  for (std::size_t at = 0; at <= bytes.size(); at += step) RequireSplitAt(bytes, at, whole);
  return 0;
}
