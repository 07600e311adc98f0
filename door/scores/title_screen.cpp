/*
 * Shows the two opening screens. The intro draws the status bar, a picture placed row by row at
 * fixed cursor positions, and a presenter line. The title page shows the program's name in
 * capitals, its version and, for BbsType "1" or "2", a line for that kind of board. Each screen
 * waits for Enter, and TitleScreen clears the screen when done.
 */
#include "door/scores/title_screen.hpp"

#include <string>

#include "common/text_format.hpp"
#include "door/framework/input.hpp"
#include "door/framework/output.hpp"
#include "door/framework/status_line.hpp"

namespace door {
namespace {

// One piece of the picture: text written from its own row and column, so rows of different widths
// line up without leading blanks.
struct PictureRow {
  int row;
  int column;
  std::string text;
};

const std::string kBlock = "\xDB";
const std::string kLowerHalf = "\xDC";
const std::string kUpperHalf = "\xDF";

// A stemmed glass centred on column 40: bowl, stem and foot.
const PictureRow kGlass[] = {
    {5, 33, kBlock + std::string(13, ' ') + kBlock},
    {6, 33, kBlock + std::string(13, ' ') + kBlock},
    {7, 34, kBlock + std::string(11, ' ') + kBlock},
    {8, 35, kBlock + std::string(9, ' ') + kBlock},
    {9, 36, kBlock + std::string(7, ' ') + kBlock},
    {10, 37, kBlock + kLowerHalf + kLowerHalf + " " + kLowerHalf + kLowerHalf + kBlock},
    {11, 39, kBlock + " " + kBlock},
    {12, 39, kBlock + " " + kBlock},
    {13, 39, kBlock + " " + kBlock},
    {14, 37, kLowerHalf + kUpperHalf + "   " + kUpperHalf + kLowerHalf},
    {15, 35, kLowerHalf + kUpperHalf + std::string(7, ' ') + kUpperHalf + kLowerHalf},
    {16, 34, std::string(13, '\xDF')},
};

// Any BbsType other than "1" or "2" returns nullptr, and the title page then writes no line for
// it.
const char* BbsLine(const std::string& bbsType) {
  if (bbsType == "1") return "A door game for Wildcat Version 1.xx/2.xx";
  if (bbsType == "2") return "A door game for Wildcat Version 3.0 & Other BBS'";
  return nullptr;
}

}  // namespace

void IntroScreen(Door& door) {
  // ClearScreen's clear, with the form feed written in bright white.
  WriteInColour(door, door.info.FormFeed.empty() ? "\f" : door.info.FormFeed, Colour::c15_0);
  EndLine(door);
  // The status bar is drawn after the clear, so the clear does not wipe it.
  DrawStatusBar(door);

  for (const PictureRow& row : kGlass) {
    MoveCursor(door, row.row, row.column);
    WriteInColour(door, row.text, Colour::c9_0);
    EndLine(door);
  }
  WriteLine(door, " ");
  WriteInColour(door, common::CenterText("Vostrel Systems International Presents..."), Colour::c7_0);
  EndLine(door);
  MoveCursor(door, 22, 5);
  PressEnter(door);
}

void TitleScreen(Door& door) {
  door.activity = "title";
  IntroScreen(door);
  ClearScreen(door);
  MoveCursor(door, 8, 1, Prefix::Esc);
  // The title is upper-cased before centring, so the centring uses the final text.
  WriteInColour(door, common::CenterText(common::UpperCase(door.info.ProgramTitle)), Colour::c10_0);
  EndLine(door);
  EndLine(door);
  WriteInColour(door, common::CenterText(door.info.ProgramVersion), Colour::c9_0);
  EndLine(door);
  EndLine(door);
  if (const char* line = BbsLine(door.info.BbsType)) {
    WriteInColour(door, common::CenterText(line), Colour::c4_0);
    EndLine(door);
  }
  MoveCursor(door, 22, 1, Prefix::Esc);
  PressEnter(door);
  // The closing clear means the score load and account check start on a blank screen, where
  // OpenAccount may greet.
  ClearScreen(door);
}

}  // namespace door
