/*
 * Asks for the BBS kind and the BBS details. AskBbsKind redraws the numbered choice screen until
 * the field holds 1, 2 or 3; AskBbsInfo then asks every detail with that kind fixed, shows them
 * for review and starts over until ConfirmReview accepts. The kind decides which drop file is
 * asked for and shown.
 */
#include "setup/config_dialog.hpp"

#include <string>

#include "common/text_format.hpp"
#include "setup/config_file.hpp"
#include "setup/field_entry.hpp"
#include "setup/setup_screens.hpp"

namespace setup {

namespace {

// The speed prompt and the bulletin directory prompt both use this row.
constexpr int kSpeedRow = 17;

void DrawChoiceScreen(SetupConsole& console) {
  console.ClearScreen();
  ChoiceBox(console);
  console.WriteAt(9, 32, kLabel, "BBS CONFIGURATION");
  console.WriteAt(11, 24, kChoiceNumber, "1");
  console.WriteAt(13, 24, kChoiceNumber, "2");
  console.WriteAt(15, 24, kChoiceNumber, "3");
  console.WriteAt(11, 28, kChoiceText, "Wildcat Version 1.xx or 2.xx");
  console.WriteAt(13, 28, kChoiceText, "Wildcat Version 3.xx");
  console.WriteAt(15, 28, kChoiceText, "Other BBS Than Wildcat");
  console.WriteAt(18, 30, kBright, "Enter Your Choice: ");
}

std::string AskLockedSpeed(SetupConsole& console) {
  for (;;) {
    const std::string locked = PromptLine(console, {15, "LOCKED DTE (Y/N)", "", 22, 27});
    // Only Y, y, N or n is taken; anything else beeps and asks again on the same row. The speed is
    // kept as typed.
    if (locked == "Y" || locked == "y") return PromptLine(console, {kSpeedRow, "BAUD RATE TO LOCK AT", "", 26, 31});
    if (locked == "N" || locked == "n") return "NO";
    console.Beep();
  }
}

ConfigAnswers AskDetails(SetupConsole& console, BbsKind kind) {
  ConfigAnswers answers;
  answers.kind = kind;
  console.ClearScreen();
  ScreenHeading(console, 36, "BBS INFO", 8);
  answers.bbsName = PromptLine(console, {6, "BBS NAME", "", 14, 19});
  answers.sysopFirstName = PromptLine(console, {8, "SYSOP'S FIRST NAME", "", 24, 29});
  answers.sysopLastName = PromptLine(console, {10, "SYSOP'S LAST NAME", "", 23, 28});
  const bool wildcat1 = kind == BbsKind::Wildcat1;
  const std::string_view dropLabel = wildcat1 ? "PATH TO CALLINFO.BBS" : "PATH TO DOOR.SYS";
  // Only BbsKind::Other shows a different example; both Wildcat kinds share one.
  const std::string_view dropExample = kind == BbsKind::Other ? "(Ex: D:\\PCBOARD)" : "(Ex: D:\\WILDCAT)";
  answers.dropFileDirectory = PromptLine(console, {12, dropLabel, dropExample, 22, 27});
  answers.lockedSpeed = AskLockedSpeed(console);
  // Clears the speed prompt and its answer from row 17 before the bulletin directory prompt is
  // drawn on the same row.
  BlankRow(console, kSpeedRow, 70);
  answers.bulletinDirectory = PromptLine(console, {17, "PATH TO BULLETINS", "(Ex: D:\\BULLETIN)", 22, 27});
  answers.bulletinName = PromptLine(console, {20, "NAME OF BULLETIN", "(Ex: BULL12)", 18, 23});
  return answers;
}

void ShowDetails(SetupConsole& console, const ConfigAnswers& answers) {
  console.ClearScreen();
  ScreenHeading(console, 36, "BBS INFO", 8);
  const bool wildcat1 = answers.kind == BbsKind::Wildcat1;
  const ReviewLine lines[] = {
      {6, "BBS NAME", 14, 19, answers.bbsName},
      {8, "SYSOP'S FIRST NAME", 24, 29, answers.sysopFirstName},
      {10, "SYSOP'S LAST NAME", 23, 28, answers.sysopLastName},
      wildcat1 ? ReviewLine{12, "PATH TO CALLINFO.BBS", 26, 31, DropFilePath(answers)}
               : ReviewLine{12, "PATH TO DOOR.SYS", 22, 27, DropFilePath(answers)},
      {14, "LOCKED DTE", 16, 21, answers.lockedSpeed},
      {16, "PATH TO BULLETINS", 23, 28, common::UpperCase(answers.bulletinDirectory)},
      {18, "NAME OF BULLETINS", 23, 28, common::UpperCase(answers.bulletinName)},
  };
  for (const ReviewLine& line : lines) ShowReviewLine(console, line);
}

}  // namespace

BbsKind AskBbsKind(SetupConsole& console) {
  for (;;) {
    DrawChoiceScreen(console);
    // "Enter Your Choice: " is 19 characters from column 30, so the field starts just after it at
    // column 49. A reply such as " 2 " is accepted, since TakeItem strips the blanks; "02" is
    // refused with a beep.
    const std::string choice = ReadField(console, 18, 49, kChoiceNumber);
    if (choice == "1") return BbsKind::Wildcat1;
    if (choice == "2") return BbsKind::Wildcat3;
    if (choice == "3") return BbsKind::Other;
    console.Beep();
  }
}

ConfigAnswers AskBbsInfo(SetupConsole& console, BbsKind kind) {
  for (;;) {
    const ConfigAnswers answers = AskDetails(console, kind);
    ShowDetails(console, answers);
    if (ConfirmReview(console, 20)) return answers;
  }
}

}  // namespace setup
