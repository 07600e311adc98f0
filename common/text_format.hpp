#pragma once
#include <optional>
#include <string>
#include <string_view>

// Shapes numbers and texts for screens, score boards and bulletins.
namespace common {

// Whole numbers below 1e16 give plain digits with no leading blank; "-" kept for negatives.
std::string NumberText(double value);

// Comma before every group of three digits from the right ("1234567" -> "1,234,567").
std::string InsertCommas(std::string_view digits);

// Appends blanks up to width; a wider text comes back unchanged.
std::string PadRight(std::string_view text, std::size_t width);

// Prepends (80 - length) / 2 blanks, the half rounded to even; 79 characters or more unchanged.
std::string CenterText(std::string_view text);

// The number a text begins with after leading blanks (sign, digits, point, exponent); 0 if none.
double NumericValue(std::string_view text);

// A text of decimal digits alone as a number: descriptor and node numbers, LINES. Nothing for
// anything else (blanks, signs, an empty text) or a number too large for an int.
std::optional<int> PlainNumber(std::string_view text);

// "$1,234": the money form used on every screen and bulletin.
std::string MoneyText(double amount);

// Letters a-z to A-Z only; every other byte (CP437 included) unchanged.
std::string UpperCase(std::string_view text);

}  // namespace common
