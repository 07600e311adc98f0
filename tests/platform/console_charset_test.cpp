/*
 * Checks which codeset names count as UTF-8, then that ConsoleCharset reads LC_ALL from the
 * environment while the program's own LC_CTYPE setting stays as it was. LcAll sets the variable
 * for one block and puts the earlier value back, or removes it, when the block ends.
 */
#include "platform/console_charset.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace platform {
namespace {

TEST(ConsoleCharsetTest, OnlyUtf8CodesetsGetUtf8) {
  struct Case {
    const char* codeset;
    Charset charset;
  };
  const Case cases[] = {
      {"UTF-8", Charset::Utf8},          {"utf8", Charset::Utf8},          {"UTF8", Charset::Utf8},
      {"ANSI_X3.4-1968", Charset::Ascii}, {"ISO-8859-1", Charset::Ascii}, {"KOI8-R", Charset::Ascii},
      {"UTF-16", Charset::Ascii},        {"", Charset::Ascii},
  };
  // The UTF-8 spellings with or without the dash and in either case give Utf8; every other name in
  // the table, UTF-16 and the empty one included, gives Ascii.
  for (const Case& c : cases) EXPECT_EQ(CharsetForCodeset(c.codeset), c.charset) << c.codeset;
}

// Sets LC_ALL for the test and puts back what was there.
class LcAll {
 public:
  explicit LcAll(const char* value) {
    // An unset LC_ALL leaves saved_ empty, so the destructor unsets it instead of setting an empty
    // value.
    if (const char* old = std::getenv("LC_ALL")) saved_ = old;
    ::setenv("LC_ALL", value, 1);
  }
  ~LcAll() {
    if (saved_) {
      ::setenv("LC_ALL", saved_->c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST(ConsoleCharsetTest, ReadsTheEnvironmentsLocaleAndLeavesTheProgramsAlone) {
  // The program's current LC_CTYPE, compared after each block to prove ConsoleCharset did not
  // change it.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  {
    LcAll plain("C");
    EXPECT_EQ(ConsoleCharset(), Charset::Ascii);
  }
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
  {
    LcAll utf8("C.UTF-8");
    EXPECT_EQ(ConsoleCharset(), Charset::Utf8);
  }
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

}  // namespace
}  // namespace platform
