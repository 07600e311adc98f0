/*
 * Shows "Returning to" and the BBS name at row 12, column 15, with the name set between two bytes
 * in colour 9. It then waits for Enter two rows below.
 */
#include "door/scores/closing_screen.hpp"

#include "door/framework/input.hpp"
#include "door/framework/output.hpp"

namespace door {

void ClosingScreen(Door& door) {
  door.activity = "closing";
  MoveCursor(door, 12, 15, Prefix::Esc);
  WriteInColour(door, "Returning to ", Colour::c15_0);
  WriteInColour(door, "\xAE", Colour::c9_0);
  WriteInColour(door, door.info.BbsName, Colour::c10_0);
  WriteInColour(door, "\xAF", Colour::c9_0);
  WriteInColour(door, " ...", Colour::c15_0);
  EndLine(door);
  MoveCursor(door, 14, 15, Prefix::Esc);
  PressEnter(door);
}

}  // namespace door
