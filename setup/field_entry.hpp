#pragma once
#include <string>

#include "setup/colours.hpp"
#include "setup/setup_console.hpp"

namespace setup {

// Reads one answer typed into the field at the row and column, in the colour. A line holding
// more than one item is refused with "Redo from start" and typed again below the notice.
std::string ReadField(SetupConsole& console, int row, int column, Colour colour);

}  // namespace setup
