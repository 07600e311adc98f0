/*
 * Draws a framed four-item menu and keeps reading answers until one matches. The quit question
 * works the same way, looping until Y or N. Both loops have no limit and ring the bell on any
 * other answer. One table, kItems, pairs each item's screen text with its answer and MenuChoice,
 * so drawing and matching cannot drift apart.
 */
#include "door/scores/main_menu.hpp"

#include <optional>
#include <string>

#include "common/text_format.hpp"
#include "door/framework/input.hpp"
#include "door/framework/output.hpp"

namespace door {
namespace {

// The frame's inside width is each item's 27 characters plus the blank written before the
// right-hand side.
constexpr int kFrameWidth = 28;
// Twenty-five blanks put each side in column 26, the same column where MoveCursor starts the top
// line.
const std::string kFrameIndent(25, ' ');

struct MenuItem {
  const char* answer;
  const char* text;  // 27 characters: the frame's inside less its right-hand blank
  MenuChoice choice;
};

constexpr MenuItem kItems[] = {
    {"1", " 1.  Play Pipstumblers     ", MenuChoice::Play},
    {"2", " 2.  View Scores           ", MenuChoice::Scores},
    {"3", " 3.  Read Instructions     ", MenuChoice::Instructions},
    {"4", " 4.  Return to BBS         ", MenuChoice::Quit},
};

void DrawMenu(Door& door) {
  ClearScreen(door);
  MoveCursor(door, 8, 26, Prefix::Esc);
  const std::string rule(kFrameWidth, '\xCD');
  WriteInColour(door, "\xC9" + rule + "\xBB", Colour::c9_0);
  EndLine(door);
  for (const MenuItem& item : kItems) {
    WriteInColour(door, kFrameIndent + "\xBA", Colour::c9_0);
    WriteInColour(door, item.text, Colour::c15_0);
    WriteInColour(door, " \xBA", Colour::c9_0);
    EndLine(door);
  }
  WriteLine(door, kFrameIndent + "\xC8" + rule + "\xBC");
  EndLine(door);
  EndLine(door);
  WriteInColour(door, std::string(26, ' ') + "Enter your selection ==> ", Colour::c15_0);
  // The empty write only switches to colour 10, so the caller's typed answer appears in it.
  WriteInColour(door, "", Colour::c10_0);
}

// Matching is exact, so "1" gives Play while " 1" or "1." matches nothing and yields nullopt.
std::optional<MenuChoice> ChoiceFor(const std::string& answer) {
  for (const MenuItem& item : kItems) {
    if (answer == item.answer) return item.choice;
  }
  return std::nullopt;
}

}  // namespace

MenuChoice MainMenu(Door& door) {
  door.activity = "menu";
  for (;;) {
    // The whole menu is redrawn after each wrong answer, because DrawMenu clears the screen first.
    DrawMenu(door);
    ReadInput(door);
    if (const auto choice = ChoiceFor(door.term.InputLine)) return *choice;
    Bell(door);
  }
}

QuitAnswer ConfirmQuit(Door& door) {
  door.activity = "quitting";
  for (;;) {
    ClearScreen(door);
    MoveCursor(door, 12, 20, Prefix::Esc);
    WriteInColour(door, "Do you really want to quit ", Colour::c9_0);
    WriteInColour(door, "<Y/N>? ", Colour::c15_0);
    WriteInColour(door, "", Colour::c10_0);
    ReadInput(door);
    // Upper-casing makes "y" and "n" count, but "yes" is still rejected.
    const std::string answer = common::UpperCase(door.term.InputLine);
    if (answer == "Y") return QuitAnswer::Yes;
    if (answer == "N") return QuitAnswer::No;
    Bell(door);
  }
}

}  // namespace door
