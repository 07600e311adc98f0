#include "platform/console_charset.hpp"

#include <langinfo.h>

#include <clocale>
#include <string>

namespace platform {

Charset CharsetForCodeset(std::string_view codeset) {
  // Spelled "UTF-8" by glibc, "utf8" or "UTF8" elsewhere.
  std::string letters;
  for (const char ch : codeset) {
    if (ch == '-' || ch == '_') continue;
    letters.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
  }
  return letters == "UTF8" ? Charset::Utf8 : Charset::Ascii;
}

Charset ConsoleCharset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  // A locale the system lacks leaves LC_CTYPE as it was, and that is the one reported.
  std::setlocale(LC_CTYPE, "");
  const Charset charset = CharsetForCodeset(nl_langinfo(CODESET));
  std::setlocale(LC_CTYPE, saved.c_str());
  return charset;
}

}  // namespace platform
