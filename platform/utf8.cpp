/*
 * Converts between the terminal's UTF-8 and the programs' CP437 bytes: Feed appends input to
 * partial_, reads one prefix at a time with ReadUtf8Prefix and maps each character through
 * UnicodeToCp437, while Cp437TextToUtf8 maps the other way byte by byte.
 */
#include "platform/utf8.hpp"

#include "platform/cp437.hpp"

namespace platform {

Utf8Prefix ReadUtf8Prefix(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Utf8Prefix::kCharacter, 1, lead};
  std::size_t length = 0;
  char32_t code = 0;
  char32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    // Lead 0xC3 keeps 0x03; with continuation 0xA9 the loop gives (0x03 << 6) | 0x29 = 0xE9.
    code = lead & 0x1F;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    lowest = 0x10000;
  } else {
    return {Utf8Prefix::kInvalid, 1, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // Running out of bytes here is not an error: Feed keeps them in partial_ until the rest
    // arrives.
    if (i == bytes.size()) return {Utf8Prefix::kIncomplete, 0, 0};
    const auto c = static_cast<unsigned char>(bytes[i]);
    // The byte that broke the character is not part of it: it starts whatever comes next.
    if ((c & 0xC0) != 0x80) return {Utf8Prefix::kInvalid, i, 0};
    code = (code << 6) | (c & 0x3F);
  }
  // E0 80 80 decodes to 0, below lowest 0x800, so this overlong form is dropped as three bytes and
  // gives a single '?' in Feed.
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {Utf8Prefix::kInvalid, length, 0};
  }
  return {Utf8Prefix::kCharacter, length, code};
}

std::string Cp437TextToUtf8(std::string_view cp437) {
  std::string text;
  text.reserve(cp437.size());
  for (const char ch : cp437) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      text.push_back(ch);
    } else {
      text += Cp437ToUtf8(byte);
    }
  }
  return text;
}

std::string Utf8Reader::Feed(std::string_view bytes) {
  partial_.append(bytes);
  std::string out;
  std::string_view rest = partial_;
  while (!rest.empty()) {
    const Utf8Prefix prefix = ReadUtf8Prefix(rest);
    if (prefix.kind == Utf8Prefix::kIncomplete) break;
    out.push_back(prefix.kind == Utf8Prefix::kCharacter ? static_cast<char>(UnicodeToCp437(prefix.code)) : '?');
    rest.remove_prefix(prefix.length);
  }
  // rest points into partial_, so it is copied out before partial_ is replaced.
  partial_ = std::string(rest);
  return out;
}

}  // namespace platform
