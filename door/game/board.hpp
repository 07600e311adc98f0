#pragma once
#include "door/framework/door.hpp"

// The fixed pictures of the game screen: board, dice frames, die faces, erased tiles.
namespace door {

void DrawBoard(Door& door);
void DrawDiceFrames(Door& door);
void DrawDieFace(Door& door, int value, int row, int column);
void EraseTile(Door& door, int n);
// Tiles 1 and 2 taken together: one write of three blanks from tile 1's column.
void EraseFirstTwoTiles(Door& door);

// The three five-character lines of a die face (CP437, pip 254); empty for values outside 1-6.
std::array<std::string, 3> DieFaceLines(int value);

}  // namespace door
