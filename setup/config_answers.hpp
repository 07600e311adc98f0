#pragma once
#include <string>

namespace setup {

// The kinds of BBS the door can run under; the kind decides the drop file and the batch command.
enum class BbsKind { Wildcat1, Wildcat3, Other };

// The sysop's answers behind PIPTUM.CFG, as typed.
struct ConfigAnswers {
  BbsKind kind = BbsKind::Other;
  std::string bbsName;
  std::string sysopFirstName;
  std::string sysopLastName;
  std::string dropFileDirectory;
  std::string lockedSpeed;  // "NO" when the modem speed is not locked
  std::string bulletinDirectory;
  std::string bulletinName;
};

}  // namespace setup
