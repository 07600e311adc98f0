/*
 * Reads one field's answer, asking again below a notice until TakeItem accepts the line.
 */
#include "setup/field_entry.hpp"

#include "setup/answer_item.hpp"

namespace setup {

std::string ReadField(SetupConsole& console, int row, int column, Colour colour) {
  console.Screen().MoveCursor(row, column);
  console.SelectColour(colour);
  for (;;) {
    // The cursor and colour are set only once, so a retyped answer goes below the notice, not into
    // the field.
    if (auto item = TakeItem(console.ReadLine())) return *item;
    console.NewLine();
    console.Write("Redo from start");
    console.NewLine();
  }
}

}  // namespace setup
