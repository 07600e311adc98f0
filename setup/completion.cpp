/*
 * Ends the setup: ShowCompletion tells the sysop where the batch file and the config file must be
 * moved, waits for a key, then draws the closing figure and text and waits for one last key before
 * clearing the screen. The two screens are private helpers called only from ShowCompletion, in
 * that order.
 */
#include "setup/completion.hpp"

#include <string>

#include "setup/batch_file.hpp"
#include "setup/setup_screens.hpp"

namespace setup {

namespace {

struct FigureRow {
  int row;
  int column;
  std::string_view text;
};

// The maker's figure, drawn in full blocks and half blocks.
constexpr FigureRow kFigure[] = {
    {5, 33, "\xDB             \xDB"},
    {6, 33, "\xDB             \xDB"},
    {7, 34, "\xDB           \xDB"},
    {8, 35, "\xDB         \xDB"},
    {9, 36, "\xDB       \xDB"},
    {10, 37, "\xDB\xDC\xDC \xDC\xDC\xDB"},
    {11, 39, "\xDB \xDB"},
    {12, 39, "\xDB \xDB"},
    {13, 39, "\xDB \xDB"},
    {14, 37, "\xDC\xDF   \xDF\xDC"},
    {15, 35, "\xDC\xDF       \xDF\xDC"},
    {16, 34, "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"},
};

void ShowWhereFilesGo(SetupConsole& console, const std::string& batchName) {
  console.ClearScreen();
  // The batch file's name is spliced into the running text, so a longer prefix or door number
  // lengthens these rows.
  console.WriteAt(6, 5, kLabel, "Set up of PIPTUM.CFG and " + batchName + " files is complete.  You must");
  console.WriteAt(7, 5, kLabel, "now move the file " + batchName + " to the same directory as Wildcat and");
  console.WriteAt(8, 5, kLabel, "move the file PIPTUM.CFG into the same directory as PIPTUM.EXE.");
  console.WriteAt(10, 5, kBright, "Please note that if you are using a BBS OTHER THAN Wildcat, you may have");
  console.WriteAt(11, 5, kBright, "to make some minor, cosmetic changes to " + batchName + ", in order for");
  console.WriteAt(12, 5, kBright, "it to work properly with your BBS.");
}

void ShowClosingScreen(SetupConsole& console) {
  console.ClearScreen();
  for (const FigureRow& line : kFigure) console.WriteAt(line.row, line.column, kAnswer, line.text);
  console.WriteAt(3, 13, kBright, "Thank you for choosing a Vostrel Systems door product!");
  console.WriteAt(18, 5, kBright, "Once you've compared us to the competition...");
  console.WriteAt(19, 5, kBright, "The choice becomes ", Ending::SameLine);
  // "The choice becomes " is 19 characters from column 5, so it ends at column 23 and the
  // highlighted word starts at 24; its 7 characters end at 30, leaving column 31 as the space
  // before column 32.
  console.WriteAt(19, 24, kAnswer, "VOSTREL", Ending::SameLine);
  console.WriteAt(19, 32, kBright, "clear!  Vostrel Systems International!");
  console.WriteAt(22, 1, kLastPrompt, "Press any key to continue...");
}

}  // namespace

void ShowCompletion(SetupConsole& console, const BatchAnswers& answers) {
  ShowWhereFilesGo(console, BatchFileName(answers));
  PressAnyKey(console);
  ShowClosingScreen(console);
  // The final colour is selected before the last key and the clear that follows it.
  console.SelectColour(kFinal);
  console.WaitKey();
  console.ClearScreen();
  console.Present();
}

}  // namespace setup
