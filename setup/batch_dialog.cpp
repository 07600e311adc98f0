/*
 * Runs the batch-file questions: AskDetails asks each answer in turn on a cleared screen,
 * ShowDetails redraws them as the file name and three derived lines, and AskBatch repeats both
 * until ConfirmReview accepts, so only confirmed answers are returned.
 */
#include "setup/batch_dialog.hpp"

#include <string>

#include "common/text_format.hpp"
#include "setup/batch_file.hpp"
#include "setup/setup_screens.hpp"

namespace setup {

namespace {

BatchAnswers AskDetails(SetupConsole& console, BbsKind kind) {
  BatchAnswers answers;
  console.ClearScreen();
  // A Y or N answer becomes the DOOR or LIVE prefix here, so the review heading already shows the
  // final file name.
  answers.prefix = BatchPrefix(PromptLine(console, {6, "DOES YOUR SYSTEM USE DOORxx.BAT (Y/N)", "", 43, 48}));
  answers.doorNumber = PromptLine(console, {8, "WHAT NUMBER WILL THIS DOOR USE", "", 36, 41});
  answers.doorDrive = PromptLine(console, {10, "ENTER THE DRIVE FOR PIPTUM.EXE", "", 38, 43});
  answers.doorDirectory =
      PromptLine(console, {12, "ENTER THE PATH TO PIPTUM.EXE", "(Ex: WILDCAT\\DOORS\\PIPTUM)", 32, 37});
  answers.bbsDrive = PromptLine(console, {15, "ENTER THE DRIVE FOR THE BBS PROGRAM", "", 41, 46});
  answers.bbsDirectory = PromptLine(console, {17, "ENTER PATH TO THE BBS PROGRAM", "(Ex: WILDCAT)", 19, 24});
  // Only BbsKind::Other asks for the command; the other kinds take it from KnownBbsCommand, which
  // is empty for BbsKind::Wildcat3.
  answers.bbsCommand = kind == BbsKind::Other
                           ? PromptLine(console, {20, "ENTER THE COMMAND TO CALL BBS", "(EX: CAT for Wildcat)", 27, 32})
                           : KnownBbsCommand(kind);
  return answers;
}

void ShowDetails(SetupConsole& console, const BatchAnswers& answers) {
  console.ClearScreen();
  console.WriteAt(2, 27, kAnswer, "INFORMATION FOR " + BatchFileName(answers));
  console.WriteAt(3, 27, kBright, std::string(26, '\xCD'));
  const ReviewLine lines[] = {
      {6, "PATH TO PIPTUM.EXE", 26, 31, DrivePath(answers.doorDrive, answers.doorDirectory)},
      {8, "PATH TO THE BBS PROGRAM", 29, 34, DrivePath(answers.bbsDrive, answers.bbsDirectory)},
      {10, "COMMAND TO CALL THE BBS PROGRAM", 37, 42, common::UpperCase(answers.bbsCommand)},
  };
  for (const ReviewLine& line : lines) ShowReviewLine(console, line);
}

}  // namespace

BatchAnswers AskBatch(SetupConsole& console, BbsKind kind) {
  for (;;) {
    // Each refusal starts again from the first question with fresh answers; nothing typed before
    // is kept.
    const BatchAnswers answers = AskDetails(console, kind);
    ShowDetails(console, answers);
    if (ConfirmReview(console, 12)) return answers;
  }
}

}  // namespace setup
