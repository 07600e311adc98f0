#pragma once
#include "door/framework/door.hpp"

// Everything the door shows goes through these: the local screen and, when remote, the caller.
namespace door {

// Writes PendingText on both sides; ends and counts the line unless SameLine is 1.
// Also the heartbeat: clock refresh, page pause, time limit and last-minutes warning.
void WriteText(Door& door);
// Selects the colour on both sides and writes PendingText in it without ending the line.
void SetColour(Door& door, Colour colour);
void EmitColourText(Door& door);
void MoveCursor(Door& door, int row, int column, Prefix prefix = Prefix::EscapePrefix);
void ClearScreen(Door& door);
// Guards every flush to a serial line: returns once the modem may take data.
void WaitForCts(Door& door);
void AnsiOn(Door& door);
void AnsiOff(Door& door);

// The line count at which WriteText pauses with the More prompt; none when not positive.
int PageThreshold(const Door& door);

// Gathers bytes for the caller (nothing in local mode); they go out with the next flush.
void SendToCaller(Door& door, std::string_view bytes);
// Sends what was gathered in one write, once the modem allows (WaitForCts); a dead device is
// failure 57. The door flushes before it waits for anything, and on every way out.
void FlushCaller(Door& door);

// Convenience for the screens' idiom: set PendingText and select a colour.
void WriteInColour(Door& door, std::string_view text, Colour colour);
// WriteText of an empty PendingText: ends the line on both sides.
void EndLine(Door& door);
// WriteText of a text in the current colour, line ended.
void WriteLine(Door& door, std::string_view text);
// The bell to the caller: PendingControl 7 through WriteText (both screens end the line).
void Bell(Door& door);

}  // namespace door
