/*
 * Pulls the single answer out of a typed line and refuses the line when anything but blanks
 * follows it.
 */
#include "setup/answer_item.hpp"

#include <algorithm>

namespace setup {

std::optional<std::string> TakeItem(std::string_view line) {
  std::size_t pos = line.find_first_not_of(" \t\n");
  // A blank line is an empty answer, not a refusal.
  if (pos == std::string_view::npos) return std::string();

  std::string item;
  if (line[pos] == '"') {
    // An unclosed quote takes the rest of the line, blanks and all.
    const std::size_t close = line.find('"', pos + 1);
    if (close == std::string_view::npos) return std::string(line.substr(pos + 1));
    item = line.substr(pos + 1, close - pos - 1);
    pos = close + 1;
  } else {
    // Unquoted text stops at a comma, so "ABC ,X" yields "ABC", and the comma left at pos then
    // refuses the line.
    const std::size_t comma = std::min(line.find(',', pos), line.size());
    item = line.substr(pos, comma - pos);
    item.erase(item.find_last_not_of(' ') + 1);
    pos = comma;
  }

  pos = std::min(line.find_first_not_of(' ', pos), line.size());
  if (pos != line.size()) return std::nullopt;
  return item;
}

}  // namespace setup
