/*
 * Builds the config file's lines from the answers; DropFilePath and BulletinPath also supply the
 * paths shown on the review screen.
 */
#include "setup/config_file.hpp"

#include "common/text_format.hpp"

namespace setup {

std::string TypeDigit(BbsKind kind) { return kind == BbsKind::Wildcat1 ? "1" : "2"; }

std::string DropFileName(BbsKind kind) { return kind == BbsKind::Wildcat1 ? "CALLINFO.BBS" : "DOOR.SYS"; }

std::string DropFilePath(const ConfigAnswers& answers) {
  return common::UpperCase(answers.dropFileDirectory) + "\\" + DropFileName(answers.kind);
}

std::string BulletinPath(const ConfigAnswers& answers, std::string_view extension) {
  // Directory "d:\bull" with name "bull12" and ".SCR" gives D:\BULL\BULL12.SCR.
  return common::UpperCase(answers.bulletinDirectory) + "\\" + common::UpperCase(answers.bulletinName) +
         std::string(extension);
}

std::string ConfigFileText(const ConfigAnswers& answers) {
  const std::string lines[] = {
      TypeDigit(answers.kind),      answers.bbsName,      answers.sysopFirstName,
      answers.sysopLastName,        DropFilePath(answers), answers.lockedSpeed,
      BulletinPath(answers, ".SCR"), BulletinPath(answers, ".BBS"), "",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace setup
