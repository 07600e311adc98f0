#include "door/framework/startup.hpp"

#include "common/text_format.hpp"
#include "door/framework/drop_files.hpp"
#include "door/framework/failure.hpp"
#include "door/framework/hot_keys.hpp"
#include "door/framework/output.hpp"

namespace door {
namespace {

void ReadConfiguration(Door& door) {
  const std::vector<std::string> lines = ReadDoorFile(door.info.CommandLine);
  if (lines.size() < 6) Fail(failure::kInputPastEnd, "configuration file has fewer than six lines");
  CallerInfo& info = door.info;
  info.BbsType = lines[0];
  info.BbsName = lines[1];
  info.SysopFirstName = lines[2];
  info.SysopLastName = lines[3];
  info.DropFilePath = lines[4];
  info.OpenSpeed = lines[5];
}

std::string MatchSpeed(const std::string& slot) {
  const double speed = common::NumericValue(slot);
  for (const char* candidate : {"2400", "300", "1200", "9600", "19200"}) {
    if (speed == common::NumericValue(candidate)) return candidate;
  }
  return {};
}

void OpenPort(Door& door, const LineChoice& choice) {
  CallerInfo& info = door.info;
  info.ComPort = info.DropLines[1];
  if (info.ComPort == "COM1:") {
    info.ModemControlPort = 1020;
    info.ModemStatusPort = 1022;
  } else if (info.ComPort == "COM2:") {
    info.ModemControlPort = 764;
    info.ModemStatusPort = 766;
    // No BIOS table to patch on Linux: the saved bytes are the standard ones, so the restore at
    // exit writes nothing. This is where a platform with a BIOS data area would patch it.
    info.SavedCom2Low = 248;
    info.SavedCom2High = 2;
  }
  info.CallerSpeed = MatchSpeed(info.DropLines[2]);
  info.OpenSpeed = common::UpperCase(info.OpenSpeed);
  if (info.OpenSpeed == "NO") info.OpenSpeed = info.CallerSpeed;
  if (info.DropLines[20] == "GR") AnsiOn(door);
  if (info.DropLines[20] == "NG") AnsiOff(door);
  if (info.DropLines[3] == "7") info.SerialOptions = ",E,7,1,CS,DS,CD";
  if (info.DropLines[3] == "8") info.SerialOptions = ",N,8,1,CS,DS,CD";
  info.SpeedText = info.CallerSpeed;

  if (info.ModemControlPort == 0) Fail(failure::kBadFileName, "no such port: " + info.ComPort);
  const std::string deviceText = info.ComPort + info.OpenSpeed + info.SerialOptions;
  try {
    if (choice.kind == LineChoice::Kind::Stdio) {
      door.line = choice.openStdio();
    } else {
      door.line = choice.openSerial(DevicePathFor(info.ComPort, choice), platform::ParseDeviceText(deviceText));
    }
  } catch (const platform::LineError& error) {
    Fail(failure::kDeviceIo, error.what());
  }
  if (!door.line) Fail(failure::kDeviceIo, "port did not open");
}

}  // namespace

std::string DevicePathFor(const std::string& comPort, const LineChoice& choice) {
  if (!choice.portOverride.empty()) return choice.portOverride;
  return comPort == "COM2:" ? "/dev/ttyS1" : "/dev/ttyS0";
}

void Startup(Door& door, const std::string& commandLine, const LineChoice& choice) {
  CallerInfo& info = door.info;
  info.ProgramTitle = "Pipstumblers";
  info.ProgramVersion = "Version 2.1";
  door.screen.SetWindow(1, platform::ScreenModel::kRows);
  door.screen.ClearWindow();

  const std::size_t start = commandLine.find_first_not_of(' ');
  info.CommandLine = start == std::string::npos ? std::string() : common::UpperCase(commandLine.substr(start));
  if (info.CommandLine.empty()) {
    door.screen.NewLine();
    door.screen.Write("Invalid command line parameters.");
    door.screen.NewLine();
    info.LocalMode = 1;
  }
  door.random.Reseed(door.clock.Seconds());
  door.screen.SetColour(13, 0);

  if (info.CommandLine == "LOCAL") {
    info.LocalMode = 1;
    info.BbsType = "2";
    info.CallerName = "SysOp";
    info.SpeedText = "Local";
    info.DropLines[19] = "999";
    info.BbsName = "Your Computer";
    AnsiOn(door);
  } else {
    ReadConfiguration(door);
    info.DropLines = DropSlots(ReadDoorFile(info.DropFilePath));
    if (info.BbsType == "1") TranslateCallInfo(info.DropLines);
    info.CallerName = info.DropLines[10];
    if (info.DropLines[1] == "COM0:") {
      info.LocalMode = 1;
      info.SpeedText = "Local";
      info.ComPort = "COM0:";
    } else {
      OpenPort(door, choice);
    }
  }

  info.CarriageReturn = "\r";
  info.LineFeed = "\n";
  info.FormFeed = "\f";
  ArmHotKeys(door);
  info.LocalErase = "\x1d \x1d";
  info.RemoteErase = "\b \b";
  info.EndSeconds = SecondsSinceMidnight(door) + 60 * common::NumericValue(info.DropLines[19]) - 60;
}

}  // namespace door
