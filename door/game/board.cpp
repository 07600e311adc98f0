/*
 * Draws the fixed parts of the game screen with cursor moves and coloured writes: the framed tile
 * row, two die frames, die faces and blanks over taken tiles. The columns depend on each other.
 * DrawBoard puts tile n's digit at column 30 + 2n of row 6, which EraseTile and EraseFirstTwoTiles
 * rely on. DrawDiceFrames leaves seven-column interiors at columns 32-38 and 41-47 on rows 11-13,
 * where the five-character faces are drawn.
 */
#include "door/game/board.hpp"

#include <string>

#include "door/framework/output.hpp"

namespace door {
namespace {

constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kVertical = '\xB3';
constexpr char kHorizontal = '\xC4';
constexpr char kPip = '\xFE';

// Row of the tile digits: DrawBoard puts its top border on row 5 and the digits on the row after
// it.
constexpr int kTileRow = 6;

std::string Run(char ch, int count) { return std::string(static_cast<std::size_t>(count), ch); }

}  // namespace

void DrawBoard(Door& door) {
  MoveCursor(door, 5, 30);
  WriteInColour(door, kTopLeft + Run(kHorizontal, 19) + kTopRight, Colour::c15_0);
  EndLine(door);
  // 29 blanks place the border at column 30, under the corner written after MoveCursor(5, 30). The
  // digits follow from column 31, so tile 1 is at column 32 and tile 2 at column 34.
  WriteInColour(door, Run(' ', 29) + kVertical, Colour::c15_0);
  WriteInColour(door, " 1 2 3 4 5 6 7 8 9 ", Colour::c14_0);
  WriteInColour(door, std::string(1, kVertical), Colour::c15_0);
  EndLine(door);
  WriteInColour(door, Run(' ', 29) + kBottomLeft + Run(kHorizontal, 19) + kBottomRight, Colour::c15_0);
  EndLine(door);
}

void DrawDiceFrames(Door& door) {
  const std::string top = kTopLeft + Run(kHorizontal, 7) + kTopRight;
  const std::string side = kVertical + Run(' ', 7) + kVertical;
  const std::string bottom = kBottomLeft + Run(kHorizontal, 7) + kBottomRight;
  MoveCursor(door, 10, 31);
  WriteInColour(door, top + top, Colour::c15_0);
  EndLine(door);
  for (int i = 0; i < 3; ++i) {
    // 30 blanks line the sides up at column 31 under the corners; the two nine-wide frames end at
    // column 48.
    WriteInColour(door, Run(' ', 30) + side + side, Colour::c15_0);
    EndLine(door);
  }
  WriteInColour(door, Run(' ', 30) + bottom + bottom, Colour::c15_0);
  EndLine(door);
}

std::array<std::string, 3> DieFaceLines(int value) {
  // Pip positions 1, 3 and 5 of a five-character line.
  const auto line = [](bool left, bool middle, bool right) {
    std::string text(5, ' ');
    if (left) text[0] = kPip;
    if (middle) text[2] = kPip;
    if (right) text[4] = kPip;
    return text;
  };
  switch (value) {
    case 1: return {line(0, 0, 0), line(0, 1, 0), line(0, 0, 0)};
    case 2: return {line(1, 0, 0), line(0, 0, 0), line(0, 0, 1)};
    case 3: return {line(1, 0, 0), line(0, 1, 0), line(0, 0, 1)};
    case 4: return {line(1, 0, 1), line(0, 0, 0), line(1, 0, 1)};
    case 5: return {line(1, 0, 1), line(0, 1, 0), line(1, 0, 1)};
    case 6: return {line(1, 0, 1), line(1, 0, 1), line(1, 0, 1)};
    // Any other value gives three empty strings.
    default: return {};
  }
}

void DrawDieFace(Door& door, int value, int row, int column) {
  // Values outside 1-6 draw nothing.
  if (value < 1 || value > 6) return;
  const std::array<std::string, 3> lines = DieFaceLines(value);
  for (int i = 0; i < 3; ++i) {
    MoveCursor(door, row + i, column);
    WriteInColour(door, lines[static_cast<std::size_t>(i)], Colour::c6_0);
    EndLine(door);
  }
}

void EraseTile(Door& door, int n) {
  // Tile n's digit column: tile 3 is at 30 + 6 = 36.
  MoveCursor(door, kTileRow, 30 + 2 * n);
  WriteLine(door, " ");
}

void EraseFirstTwoTiles(Door& door) {
  // Three blanks from column 32 cover tile 1, the gap and tile 2 at column 34.
  MoveCursor(door, kTileRow, 32);
  WriteLine(door, "   ");
}

}  // namespace door
