#pragma once
#include <string>
#include <string_view>

#include "setup/setup_console.hpp"

// The pieces every setup screen is built from.
namespace setup {

// A question: its label at column 5 of the label row; an example, when there is one, at
// column 5 of the row below, where the arrow and the answer field then stand too.
struct Question {
  int labelRow;
  std::string_view label;
  std::string_view example;
  int arrowColumn;
  int fieldColumn;
};

// A value shown for review: label at column 5, the arrow, the value.
struct ReviewLine {
  int row;
  std::string_view label;
  int arrowColumn;
  int valueColumn;
  std::string value;
};

// The opening screen; returns after a key press.
void SetupTitle(SetupConsole& console);
// "Press any key to continue..." on row 22, then waits for any key.
void PressAnyKey(SetupConsole& console);
// Writes the question and returns its answer.
std::string PromptLine(SetupConsole& console, const Question& question);
void ShowReviewLine(SetupConsole& console, const ReviewLine& line);
// The text on row 2 at the column with a rule of ═ under it on row 3.
void ScreenHeading(SetupConsole& console, int column, std::string_view text, int ruleLength);
// The frame of the three-way choice.
void ChoiceBox(SetupConsole& console);
// "ARE THESE CORRECT (Y/N)?" on the row until Y or N is answered; true for Y.
bool ConfirmReview(SetupConsole& console, int row);
// Blanks written from column 5 of the row.
void BlankRow(SetupConsole& console, int row, int width);
// The screen shown while a file is written: "CREATING" and the name on row 10 from the column,
// "One moment please" on row 12.
void CreatingScreen(SetupConsole& console, int column, std::string_view fileName);

}  // namespace setup
