/*
 * Table-driven checks of the common text helpers: number and money formatting, comma grouping,
 * padding, centring, the leading-number and strict whole-number parsers, and upper-casing. Each
 * case's input is streamed into the failure message so a failing row can be told apart.
 */
#include <gtest/gtest.h>

#include <optional>

#include "common/text_format.hpp"

namespace {

TEST(NumberText, WholeNumbersWithoutTheBlank) {
  // Minus zero prints as 0, and a 16-digit whole value prints in full, with no exponent.
  const std::pair<double, const char*> cases[] = {
      {0, "0"}, {-123, "-123"}, {1000, "1000"}, {12340, "12340"}, {-5, "-5"}, {-0.0, "0"}, {9999999999999998.0, "9999999999999998"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(common::NumberText(value), text) << value;
}

TEST(InsertCommas, GroupsOfThreeFromTheRight) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {"7", "7"},           {"999", "999"},          {"1000", "1,000"},
      {"1234", "1,234"},  {"123456", "123,456"}, {"1234567", "1,234,567"}, {"12345678", "12,345,678"},
      {"1200000", "1,200,000"},
  };
  for (const auto& [digits, text] : cases) EXPECT_EQ(common::InsertCommas(digits), text) << digits;
}

TEST(PadRight, OnlyAppends) {
  EXPECT_EQ(common::PadRight("Ann", 5), "Ann  ");
  EXPECT_EQ(common::PadRight("Rosalind", 5), "Rosalind");
  EXPECT_EQ(common::PadRight("", 3), "   ");
  EXPECT_EQ(common::PadRight("abcde", 5), "abcde");
}

TEST(CenterText, HalvesRoundToEven) {
  // The leading blanks are half of what an 80-column row leaves, ties going to the even count: 13
  // leaves 67, half is 33.5, giving 34; 15 leaves 65, half is 32.5, giving 32.
  const std::pair<std::size_t, std::size_t> cases[] = {
      // length -> leading blanks
      {12, 34}, {11, 34}, {13, 34}, {41, 20}, {0, 40}, {78, 1}, {79, 0}, {80, 0}, {42, 19}, {56, 12}, {15, 32}, {17, 32},
  };
  for (const auto& [length, blanks] : cases) {
    const std::string text(length, 'x');
    EXPECT_EQ(common::CenterText(text), std::string(blanks, ' ') + text) << length;
  }
}

TEST(NumericValue, TheNumberATextBeginsWith) {
  // Leading blanks and a plus sign are allowed, and parsing stops at the first character that
  // cannot continue the number, so "1e" gives 1, "12 34" gives 12, and "0x10" and "inf" give 0.
  const std::pair<const char*, double> cases[] = {
      {"24", 24},   {"  19200", 19200}, {"", 0},      {"GR", 0},     {"-3", -3},   {"2.5x", 2.5},
      {"1e2", 100}, {"0x10", 0},        {"inf", 0},   {"+7", 7},     {"12 34", 12}, {"1e", 1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(common::NumericValue(text), value) << text;
}

TEST(PlainNumber, DigitsAloneThatFitAnInt) {
  // Only unsigned digit strings that fit an int pass; 2147483648 is one past the largest int, and
  // any sign, blank or exponent gives no value.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"0", 0},          {"7", 7},          {"007", 7},           {"2147483647", 2147483647}, {"2147483648", std::nullopt},
      {"", std::nullopt}, {" 7", std::nullopt}, {"7 ", std::nullopt}, {"-1", std::nullopt},     {"+1", std::nullopt},
      {"1e3", std::nullopt}, {"x", std::nullopt},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(common::PlainNumber(text), number) << '"' << text << '"';
}

TEST(MoneyText, DollarsWithCommas) {
  EXPECT_EQ(common::MoneyText(0), "$0");
  EXPECT_EQ(common::MoneyText(1450), "$1,450");
  EXPECT_EQ(common::MoneyText(1200000), "$1,200,000");
}

// Bytes above 127 stay as they are.
TEST(UpperCase, OnlyLettersAToZ) { EXPECT_EQ(common::UpperCase("c:\\bbs\x82q"), "C:\\BBS\x82Q"); }

}  // namespace
