#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace setup {

// The one item an answer line holds: leading blanks skipped; a quoted text up to its closing
// quote, or the text up to a comma with trailing blanks removed. Nothing may follow the item
// but blanks; otherwise the line is refused (no value).
std::optional<std::string> TakeItem(std::string_view line);

}  // namespace setup
