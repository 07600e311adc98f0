#include "door/scores/instructions.hpp"

#include <string>
#include <vector>

#include "door/framework/drop_files.hpp"
#include "door/framework/input.hpp"
#include "door/framework/output.hpp"

namespace door {
namespace {

// Every line counts twice (here and in WriteText), so this pauses after twelve lines.
constexpr int kOwnPauseAfter = 22;

}  // namespace

void ShowInstructions(Door& door) {
  door.activity = "instructions";
  ClearScreen(door);
  const std::vector<std::string> lines = ReadDoorFile(kInstructionsFileName);
  for (const std::string& line : lines) {
    ++door.term.LinesShown;
    WriteInColour(door, line, Colour::c15_0);
    EndLine(door);
    if (door.term.LinesShown > kOwnPauseAfter) {
      // The viewer's own pause is shown even after an earlier "nonstop" answer.
      door.term.NonStop = 0;
      MorePrompt(door);
      door.term.LinesShown = 0;
    }
  }
  MoveCursor(door, 22, 1, Prefix::Esc);
  PressEnter(door);
}

}  // namespace door
