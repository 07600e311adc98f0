#include "door/framework/startup.hpp"

#include <charconv>

#include "common/text_format.hpp"
#include "door/framework/drop_files.hpp"
#include "door/framework/failure.hpp"
#include "door/framework/hot_keys.hpp"
#include "door/framework/monitors.hpp"
#include "door/framework/output.hpp"
#include "platform/filtered_line.hpp"
#include "platform/inherited_line.hpp"
#include "platform/stdio_line.hpp"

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

// The drop file in DOOR.SYS slots, with what a DOOR32.SYS adds about the line.
struct DropFile {
  DropKind kind = DropKind::DoorSys;
  std::array<std::string, 81> slots{};
  Door32Line door32;
  std::string node;
};

DropFile ReadDropFile(const Door& door, const CallOptions& options) {
  const std::string& path = options.dropFile.empty() ? door.info.DropFilePath : options.dropFile;
  DropFile drop;
  drop.kind = DropKindFor(path, door.info.BbsType);
  const std::vector<std::string> lines = ReadDoorFile(path);
  switch (drop.kind) {
    case DropKind::Door32:
      drop.slots = Door32Slots(lines, options.pageLines, drop.door32);
      drop.node = drop.door32.node;
      break;
    case DropKind::CallInfo:
      drop.slots = DropSlots(lines);
      TranslateCallInfo(drop.slots);
      break;
    case DropKind::DoorSys:
      drop.slots = DropSlots(lines);
      drop.node = drop.slots[4];
      break;
  }
  return drop;
}

std::string MatchSpeed(const std::string& slot) {
  const double speed = common::NumericValue(slot);
  for (const char* candidate : {"2400", "300", "1200", "9600", "19200"}) {
    if (speed == common::NumericValue(candidate)) return candidate;
  }
  return {};
}

int Descriptor(const std::string& handle) {
  int fd = -1;
  const auto [end, error] = std::from_chars(handle.data(), handle.data() + handle.size(), fd);
  if (error != std::errc() || end != handle.data() + handle.size() || fd < 0) {
    Fail(failure::kDeviceIo, "DOOR32.SYS handle \"" + handle + "\" is not a descriptor number");
  }
  return fd;
}

bool IsDescriptorNumber(const std::string& handle) {
  return !handle.empty() && handle.find_first_not_of("0123456789") == std::string::npos;
}

// Opens the caller's line: an option on the command line first, then what the drop file says.
std::unique_ptr<platform::CallerLine> OpenLine(const CallOptions& options, const DropFile& drop,
                                               const std::string& deviceText, const std::string& comPort,
                                               bool& telnet) {
  using Kind = CallOptions::Kind;
  const platform::LineSettings settings = platform::ParseDeviceText(deviceText);
  const bool door32Socket = drop.kind == DropKind::Door32 && drop.door32.commType == 2;
  const bool door32Serial =
      drop.kind == DropKind::Door32 && drop.door32.commType == 1 && IsDescriptorNumber(drop.door32.handle);
  telnet = false;
  if (options.kind == Kind::Stdio) return options.openStdio();
  if (options.kind == Kind::Socket) {
    telnet = !options.raw;
    return options.adoptSocket(options.socketFd);
  }
  if (!options.portOverride.empty() || !(door32Socket || door32Serial)) {
    return options.openSerial(DevicePathFor(comPort, options), settings);
  }
  if (door32Socket) {
    telnet = !options.raw;
    return options.adoptSocket(Descriptor(drop.door32.handle));
  }
  return options.adoptSerial(Descriptor(drop.door32.handle), settings);
}

void OpenPort(Door& door, const CallOptions& options, const DropFile& drop) {
  CallerInfo& info = door.info;
  // Standard input/output and sockets are the caller's whatever port the drop file names.
  const bool forcedRemote = options.kind != CallOptions::Kind::Serial;
  info.ComPort = info.DropLines[1];
  if (info.ComPort == "COM2:") {
    info.ModemControlPort = 764;
    info.ModemStatusPort = 766;
    // No BIOS table to patch on Linux: the saved bytes are the standard ones, so the restore at
    // exit writes nothing. This is where a platform with a BIOS data area would patch it.
    info.SavedCom2Low = 248;
    info.SavedCom2High = 2;
  } else if (info.ComPort == "COM1:" || forcedRemote) {
    info.ModemControlPort = 1020;
    info.ModemStatusPort = 1022;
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
  std::unique_ptr<platform::CallerLine> line;
  bool telnet = false;
  try {
    line = OpenLine(options, drop, deviceText, info.ComPort, telnet);
  } catch (const platform::LineError& error) {
    Fail(failure::kDeviceIo, error.what());
  }
  if (!line) Fail(failure::kDeviceIo, "port did not open");
  door.line = std::make_unique<platform::FilteredLine>(std::move(line), platform::LineTranslation{telnet, options.utf8});
}

}  // namespace

CallOptions WithSystemLines(CallOptions options) {
  options.openSerial = [](const std::string& path, const platform::LineSettings& settings) {
    return std::unique_ptr<platform::CallerLine>(platform::SerialLine::Open(path, settings));
  };
  options.openStdio = [] { return std::unique_ptr<platform::CallerLine>(new platform::StdioLine(0, 1)); };
  options.adoptSocket = [](int fd) { return platform::AdoptSocket(fd); };
  options.adoptSerial = [](int fd, const platform::LineSettings& settings) {
    return platform::AdoptSerial(fd, settings);
  };
  return options;
}

std::string DevicePathFor(const std::string& comPort, const CallOptions& options) {
  if (!options.portOverride.empty()) return options.portOverride;
  return comPort == "COM2:" ? "/dev/ttyS1" : "/dev/ttyS0";
}

void Startup(Door& door, const std::string& commandLine, const CallOptions& options) {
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
    const DropFile drop = ReadDropFile(door, options);
    info.DropLines = drop.slots;
    info.DropLines[10] = SafeName(info.DropLines[10]);
    info.CallerName = info.DropLines[10];
    info.NodeNumber = NodeNumber(options.node.empty() ? drop.node : options.node);
    ListenForMonitors(door);
    if (info.DropLines[1] == "COM0:" && options.kind == CallOptions::Kind::Serial) {
      info.LocalMode = 1;
      info.SpeedText = "Local";
      info.ComPort = "COM0:";
    } else {
      OpenPort(door, options, drop);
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
