/*
 * Formats numbers and text the way the door's screens show them: NumberText gives digits,
 * InsertCommas groups them, and MoneyText joins the two behind a dollar sign, while PadRight and
 * CenterText lay text out on an 80-column line. NumericValue and PlainNumber go the other way. The
 * first is lenient: it takes the number a text starts with, or 0. The second is strict: digits
 * only, or nothing.
 */
#include "common/text_format.hpp"

#include <charconv>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace common {

std::string NumberText(double value) {
  char buffer[64];
  // Below 1e16 a whole value is exact in a double, so "%.0f" prints every digit. Fractions and
  // larger values get 7 significant digits, e.g. 2.5 gives "2.5" and 1e20 gives "1E+20".
  if (std::fabs(value) < 1e16 && value == std::trunc(value)) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.7G", value);
  }
  std::string text = buffer;
  // -0.0 is whole and prints as "-0" under "%.0f", so it is folded to "0" here.
  if (text == "-0") text = "0";
  return text;
}

std::string InsertCommas(std::string_view digits) {
  std::string text(digits);
  if (text.size() <= 3) return text;
  // Example "1234567": the first comma goes at 4, giving "1234,567"; leftmost then drops to 1,
  // giving "1,234,567".
  std::size_t leftmost = text.size() - 3;
  text.insert(leftmost, ",");
  while (leftmost > 3) {
    leftmost -= 3;
    text.insert(leftmost, ",");
  }
  return text;
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

std::string CenterText(std::string_view text) {
  if (text.size() >= 79) return std::string(text);
  // Example: a 5-character text gives 37.5, which rounds to 38; a 7-character text gives 36.5,
  // which rounds to 36.
  const double half = (80.0 - static_cast<double>(text.size())) / 2.0;
  const auto blanks = static_cast<std::size_t>(std::nearbyint(half));  // default mode: half to even
  return std::string(blanks, ' ') + std::string(text);
}

double NumericValue(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  std::string rest(text.substr(start));
  // Only decimal forms count: strtod would also take "0x10", "inf" and "nan".
  std::size_t end = 0;
  if (end < rest.size() && (rest[end] == '+' || rest[end] == '-')) ++end;
  const std::size_t digitsStart = end;
  while (end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[end]))) ++end;
  if (end < rest.size() && rest[end] == '.') {
    ++end;
    while (end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[end]))) ++end;
  }
  const std::string mantissa = rest.substr(digitsStart, end - digitsStart);
  // A sign or point with no digit, such as "-" or ".", gives 0 before strtod is reached.
  if (mantissa.find_first_of("0123456789") == std::string::npos) return 0.0;
  // The exponent counts only when a digit follows the e and its optional sign, so "5e" and "5e+"
  // both read as 5.
  if (end < rest.size() && (rest[end] == 'e' || rest[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < rest.size() && (rest[exponent] == '+' || rest[exponent] == '-')) ++exponent;
    if (exponent < rest.size() && std::isdigit(static_cast<unsigned char>(rest[exponent]))) {
      end = exponent;
      while (end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[end]))) ++end;
    }
  }
  const double value = std::strtod(rest.substr(0, end).c_str(), nullptr);
  // Overflow such as "1e999" comes back from strtod as infinity and is turned into 0.
  return std::isfinite(value) ? value : 0.0;
}

std::string MoneyText(double amount) { return "$" + InsertCommas(NumberText(amount)); }

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::optional<int> PlainNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts a leading '-' for int, so it is refused by hand. A value outside int range
  // sets the error, and trailing characters leave end short of the text's end.
  if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace common
