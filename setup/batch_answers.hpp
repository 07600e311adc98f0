#pragma once
#include <string>

namespace setup {

// The sysop's answers behind the door batch file, as typed.
struct BatchAnswers {
  std::string prefix;  // DOOR, LIVE, or whatever else was answered
  std::string doorNumber;
  std::string doorDrive;
  std::string doorDirectory;
  std::string bbsDrive;
  std::string bbsDirectory;
  std::string bbsCommand;
};

}  // namespace setup
