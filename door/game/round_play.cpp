/*
 * Plays one round: clears the screen, stands all nine tiles, and draws the board and score. It
 * then rolls and asks until the caller quits, ends the round, or has no tile left standing but
 * tile 1. An answer is asked for again until TakeAway accepts it or it is Q or E, and each
 * accepted take is followed by a new roll. door.game.Tiles holds 0 for a standing tile and the
 * tile's number once it is taken.
 */
#include "door/game/round_play.hpp"

#include <algorithm>
#include <string>

#include "common/text_format.hpp"
#include "door/framework/input.hpp"
#include "door/framework/output.hpp"
#include "door/game/board.hpp"
#include "door/game/dice.hpp"
#include "door/game/take_away.hpp"

namespace door {
namespace {

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

void ShowScoreAndRound(Door& door) {
  MoveCursor(door, 2, 5);
  WriteInColour(door, "Game Score: ", Colour::c15_0);
  WriteInColour(door, common::MoneyText(door.game.GameScore), Colour::c10_0);
  EndLine(door);
  MoveCursor(door, 3, 5);
  WriteInColour(door, "Round: ", Colour::c15_0);
  WriteInColour(door, common::NumberText(door.game.RoundNumber), Colour::c12_0);
  EndLine(door);
}

void ShowDice(Door& door) {
  DrawDiceFrames(door);
  DrawDieFace(door, door.game.Die1, 11, 33);
  DrawDieFace(door, door.game.Die2, 11, 42);
}

// Leaves the cursor after the prompt in the echo colour.
void ShowPrompt(Door& door) {
  MoveCursor(door, 16, 1);
  // Rows 16 and 17 are blanked in full before the prompt, so a longer earlier prompt or echo
  // leaves nothing behind.
  WriteInColour(door, Blanks(79), Colour::c15_0);
  EndLine(door);
  WriteLine(door, Blanks(79));
  MoveCursor(door, 16, 5);
  WriteInColour(door, "Enter number(s) to take away.", Colour::c15_0);
  EndLine(door);
  WriteInColour(door, "    (Enter ", Colour::c15_0);
  WriteInColour(door, "1", Colour::c10_0);
  WriteInColour(door, " - ", Colour::c15_0);
  WriteInColour(door, "9", Colour::c10_0);
  WriteInColour(door, ", [", Colour::c15_0);
  WriteInColour(door, "Q", Colour::c10_0);
  WriteInColour(door, "]uit or [", Colour::c15_0);
  WriteInColour(door, "E", Colour::c10_0);
  WriteInColour(door, "]nd round.  Ex: ", Colour::c15_0);
  WriteInColour(door, "123", Colour::c10_0);
  WriteInColour(door, " in numeric order). ", Colour::c15_0);
  // The empty write only switches to c10_0, the colour the answer is echoed in.
  WriteInColour(door, "", Colour::c10_0);
}

// A wrong answer is heard by the caller only; the local screen stays silent.
void RejectAnswer(Door& door) {
  SendToCaller(door, "\a");
  // Blanks 74 columns from column 5 of row 16 and the whole next row, where the prompt and the
  // echoed answer were.
  MoveCursor(door, 16, 5);
  WriteLine(door, Blanks(74));
  WriteLine(door, Blanks(79));
}

// Only tile 1 standing, or no tile standing: tiles 2 to 9 are gone either way.
bool RoundIsOver(const std::array<int, 9>& tiles) {
  // Entries 1 to 8 are tiles 2 to 9; tile 1 is not looked at.
  return std::all_of(tiles.begin() + 1, tiles.end(), [](int entry) { return entry != 0; });
}

}  // namespace

RoundEnd PlayRound(Door& door) {
  door.activity = "round " + std::to_string(door.game.RoundNumber);
  ClearScreen(door);
  door.term.NonStop = 1;
  door.term.LinesShown = 0;
  // 0 means standing, so every tile starts the round standing.
  door.game.Tiles.fill(0);
  DrawBoard(door);
  ShowScoreAndRound(door);
  for (;;) {
    RollDice(door);
    ShowDice(door);
    for (;;) {
      ShowPrompt(door);
      ReadInput(door);
      // Upper-cased, so q and e work as Q and E.
      const std::string answer = common::UpperCase(door.term.InputLine);
      if (answer == "Q") return RoundEnd::Quit;
      if (answer == "E") return RoundEnd::Over;
      // An accepted answer leaves the inner loop for the round-over check and a new roll; a
      // rejected one beeps and asks again with the same dice.
      if (TakeAway(door, answer, door.game.Die1, door.game.Die2, door.game.Tiles)) break;
      RejectAnswer(door);
    }
    if (RoundIsOver(door.game.Tiles)) return RoundEnd::Over;
  }
}

}  // namespace door
