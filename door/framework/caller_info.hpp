#pragma once
#include <array>
#include <string>

namespace door {

// Who is calling and how the door is set up; filled once at start-up.
struct CallerInfo {
  std::string ProgramTitle;
  std::string ProgramVersion;
  std::string CommandLine;
  int LocalMode = 0;
  std::array<std::string, 81> DropLines{};  // slots 1-80; slot 0 unused
  std::string BbsType;
  std::string BbsName;
  std::string SysopFirstName;
  std::string SysopLastName;
  std::string DropFilePath;
  std::string OpenSpeed;
  std::string ComPort;
  std::string CallerName;
  std::string NodeNumber;  // digits, or empty when neither the BBS nor the command line gave one
  std::string CallerSpeed;
  std::string SpeedText;
  std::string SerialOptions;
  int ModemControlPort = 0;
  int ModemStatusPort = 0;
  int SavedCom2Low = 0;
  int SavedCom2High = 0;
  double EndSeconds = 0;
  std::string CarriageReturn;
  std::string LineFeed;
  std::string FormFeed;
  std::string LocalErase;
  std::string RemoteErase;
};

}  // namespace door
