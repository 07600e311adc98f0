/*
 * Turns the batch answers into the file name, the paths shown for review and the batch file's
 * seven lines, upper-casing drives, directories and the command as it goes.
 */
#include "setup/batch_file.hpp"

#include "common/text_format.hpp"
#include "setup/config_file.hpp"

namespace setup {

using common::UpperCase;

std::string BatchPrefix(std::string_view answer) {
  const std::string upper = UpperCase(answer);
  if (upper == "Y") return "DOOR";
  if (upper == "N") return "LIVE";
  // Any other answer is returned as typed, not upper-cased, so "door" with door number 5 gives
  // door5.BAT.
  return std::string(answer);
}

std::string KnownBbsCommand(BbsKind kind) { return kind == BbsKind::Wildcat1 ? "CAT" : ""; }

std::string BatchFileName(const BatchAnswers& answers) { return answers.prefix + answers.doorNumber + ".BAT"; }

std::string DrivePath(std::string_view drive, std::string_view directory) {
  return UpperCase(drive) + ":\\" + UpperCase(directory);
}

std::string BatchFileText(const BatchAnswers& answers) {
  const std::string lines[] = {
      "ECHO OFF",
      UpperCase(answers.doorDrive) + ":",
      "CD\\" + UpperCase(answers.doorDirectory),
      "PIPTUM " + std::string(kConfigFileName),
      UpperCase(answers.bbsDrive) + ":",
      "CD\\" + UpperCase(answers.bbsDirectory),
      UpperCase(answers.bbsCommand),
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace setup
