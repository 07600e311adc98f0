/*
 * Draws the month's table. It shows a centred heading with last month's high scorer, then a column
 * header between two rules, then one row per entry in table order, and waits for Enter. Form
 * changes only how the name column is padded.
 */
#include "door/scores/score_board.hpp"

#include <string>

#include "common/text_format.hpp"
#include "door/framework/input.hpp"
#include "door/framework/output.hpp"
#include "door/scores/score_columns.hpp"

namespace door {
namespace {

// The menu form uses 6 + 20 + 8 blanks and the after-game form uses 6 + 23 + 5. Both start the
// score columns at column 35.
std::string BoardRow(const PlayerEntry& entry, Form form) {
  const bool menu = form == Form::Menu;
  return std::string(6, ' ') + common::PadRight(entry.PlayerName, menu ? 20 : 23) +
         std::string(menu ? 8 : 5, ' ') + EntryColumns(entry);
}

void WriteCentred(Door& door, const std::string& text, Colour colour) {
  WriteInColour(door, common::CenterText(text), colour);
  EndLine(door);
}

}  // namespace

void ShowScoreBoard(Door& door, Form form) {
  door.activity = "scores";
  ClearScreen(door);
  MoveCursor(door, 1, 1);
  WriteCentred(door, "Pipstumblers Scores", Colour::c15_0);
  WriteCentred(door, "Last Month's Pipstumblers High Scorer", Colour::c10_0);
  WriteCentred(door, LastMonthText(door.scores), Colour::c9_0);
  MoveCursor(door, 4, 5, Prefix::Esc);
  WriteInColour(door, Rule(), Colour::c4_0);
  EndLine(door);
  MoveCursor(door, 5, 7, Prefix::Esc);
  WriteInColour(door, kColumnHeader, Colour::c9_0);
  EndLine(door);
  MoveCursor(door, 6, 5, Prefix::Esc);
  WriteInColour(door, Rule(), Colour::c4_0);
  EndLine(door);
  // Rows follow straight on from row 7, below the second rule, with no paging.
  for (const PlayerEntry& entry : door.scores.Entries) {
    WriteInColour(door, BoardRow(entry, form), Colour::c15_0);
    EndLine(door);
  }
  MoveCursor(door, 20, 1, Prefix::Esc);
  PressEnter(door);
}

}  // namespace door
