/*
 * Draws the pieces the setup screens are built from through SetupConsole: labels in the label
 * colour from column 5, the bright arrow, answers read with ReadField in the answer colour, and
 * fixed frames and banners. Every helper places its text by explicit row and column, so a screen
 * is built by calling them one after another.
 */
#include "setup/setup_screens.hpp"

#include "common/text_format.hpp"
#include "setup/field_entry.hpp"

namespace setup {

namespace {

constexpr int kLabelColumn = 5;
constexpr int kKeyPromptRow = 22;
constexpr std::string_view kArrow = "===>";

void WriteLabelAndArrow(SetupConsole& console, int row, std::string_view label, int arrowColumn) {
  // SameLine keeps the cursor on the row so an answer or value can follow the arrow.
  console.WriteAt(row, kLabelColumn, kLabel, label, Ending::SameLine);
  console.WriteAt(row, arrowColumn, kBright, kArrow, Ending::SameLine);
}

std::string BoxRow(char left, char fill, char join, char inner, char right) {
  // Each row is 36 characters: 1 edge, 3 fill, 1 join, 30 inner and 1 edge, the same width as the
  // 34-wide top and title rows plus their two edges.
  return std::string(1, left) + std::string(3, fill) + join + std::string(30, inner) + right;
}

}  // namespace

void SetupTitle(SetupConsole& console) {
  console.ClearScreen();
  console.WriteAt(11, 1, kAnswer, common::CenterText("Set-up Program for Pipstumblers door game."));
  console.WriteAt(13, 1, kBright, common::CenterText("Used to create PIPTUM.CFG and DOORxx or LIVExx.BAT files"));
  PressAnyKey(console);
}

void PressAnyKey(SetupConsole& console) {
  // Each piece starts where the last one ended: "Press " fills columns 1-6, "any key " 7-14, "to
  // continue" 15-25, and the dots start at 26.
  console.WriteAt(kKeyPromptRow, 1, kBright, "Press ", Ending::SameLine);
  console.WriteAt(kKeyPromptRow, 7, kLabel, "any key ", Ending::SameLine);
  console.WriteAt(kKeyPromptRow, 15, kBright, "to continue", Ending::SameLine);
  console.WriteAt(kKeyPromptRow, 26, kAnswer, "...");
  console.WaitKey();
}

std::string PromptLine(SetupConsole& console, const Question& question) {
  int fieldRow = question.labelRow;
  // Without an example the field shares the label row; with one, the label row ends alone and the
  // field moves down, so labelRow 6 reads on row 7.
  if (question.example.empty()) {
    WriteLabelAndArrow(console, fieldRow, question.label, question.arrowColumn);
  } else {
    console.WriteAt(question.labelRow, kLabelColumn, kLabel, question.label);
    ++fieldRow;
    WriteLabelAndArrow(console, fieldRow, question.example, question.arrowColumn);
  }
  return ReadField(console, fieldRow, question.fieldColumn, kAnswer);
}

void ShowReviewLine(SetupConsole& console, const ReviewLine& line) {
  WriteLabelAndArrow(console, line.row, line.label, line.arrowColumn);
  console.WriteAt(line.row, line.valueColumn, kAnswer, line.value);
}

void ScreenHeading(SetupConsole& console, int column, std::string_view text, int ruleLength) {
  console.WriteAt(2, column, kAnswer, text);
  console.WriteAt(3, column, kBright, std::string(ruleLength, '\xCD'));
}

void ChoiceBox(SetupConsole& console) {
  const std::string top = "\xC9" + std::string(34, '\xCD') + "\xBB";
  const std::string title = "\xBA" + std::string(34, ' ') + "\xBA";
  const std::string band = BoxRow('\xCC', '\xCD', '\xD1', '\xCD', '\xB9');
  const std::string choice = BoxRow('\xBA', ' ', '\xB3', ' ', '\xBA');
  const std::string between = BoxRow('\xC7', '\xC4', '\xC5', '\xC4', '\xB6');
  const std::string bottom = BoxRow('\xC8', '\xCD', '\xCF', '\xCD', '\xBC');
  const std::string* rows[] = {&top, &title, &band, &choice, &between, &choice, &between, &choice, &bottom};
  // Nine rows from row 8 fill rows 8 to 16, with the three choice rows on 11, 13 and 15.
  int row = 8;
  for (const std::string* text : rows) console.WriteAt(row++, 22, kBoxLines, *text);
}

bool ConfirmReview(SetupConsole& console, int row) {
  for (;;) {
    console.WriteAt(row, kLabelColumn, kBright, "ARE THESE CORRECT (Y/N)?");
    // Upper-casing lets y and n count; anything else, empty included, beeps and blanks columns 5
    // to 54 of the row before asking again.
    const std::string answer = common::UpperCase(ReadField(console, row, 30, kAnswer));
    if (answer == "Y") return true;
    if (answer == "N") return false;
    console.Beep();
    BlankRow(console, row, 50);
  }
}

void BlankRow(SetupConsole& console, int row, int width) {
  console.WriteAt(row, kLabelColumn, kBright, std::string(width, ' '));
}

void CreatingScreen(SetupConsole& console, int column, std::string_view fileName) {
  console.ClearScreen();
  console.WriteAt(10, column, kBright, "CREATING", Ending::SameLine);
  // The name starts nine columns on, one blank after the eight letters of CREATING.
  console.WriteAt(10, column + 9, kAnswer, fileName);
  console.WriteAt(12, 32, kLabel, "One moment please");
  // Nothing waits for a key here, so the screen is pushed out now, before the file is written.
  console.Present();
}

}  // namespace setup
