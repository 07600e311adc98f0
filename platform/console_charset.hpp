#pragma once
#include <string_view>

namespace platform {

// What the console's terminal can show: CP437 glyphs as Unicode in UTF-8, or ASCII look-alikes.
enum class Charset { Utf8, Ascii };

// The charset for a locale's codeset name as nl_langinfo(CODESET) gives it.
Charset CharsetForCodeset(std::string_view codeset);

// The charset of the locale the environment chooses (LC_ALL, LC_CTYPE, LANG). The program's own
// LC_CTYPE is left as it was, so that character classes of CP437 bytes do not change under it.
Charset ConsoleCharset();

}  // namespace platform
