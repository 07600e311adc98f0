/*
 * Prepares a call before play. For "LOCAL", Startup sets up local play; for any other command line
 * it reads the configuration file that the line names, reads the BBS drop file into fixed slots,
 * starts the monitors and opens the caller's line. OpenPort derives the port, speed, ANSI and
 * serial settings from the slots and builds a device text. OpenLine then picks standard
 * input/output, a socket or a serial device from the options and the DOOR32.SYS line data, and
 * wraps what it opens in a FilteredLine. Port and open failures become numbered failures through
 * Fail.
 */
#include "door/framework/startup.hpp"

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
  // Fewer than six lines is failure 62, since each field below is read by index.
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
};

DropFile ReadDropFile(const Door& door, const CallOptions& options) {
  // A drop file given in the options overrides the path from the configuration file.
  const std::string& path = options.dropFile.empty() ? door.info.DropFilePath : options.dropFile;
  DropFile drop;
  drop.kind = DropKindFor(path, door.info.BbsType);
  const std::vector<std::string> lines = ReadDoorFile(path);
  if (drop.kind == DropKind::Door32) {
    drop.slots = Door32Slots(lines, options.pageLines, drop.door32);
  } else {
    drop.slots = DropSlots(lines);
    if (drop.kind == DropKind::CallInfo) TranslateCallInfo(drop.slots);
  }
  return drop;
}

// The node number the BBS wrote: DOOR.SYS line 4, where a DOOR32.SYS's goes too; a CALLINFO.BBS
// has none.
std::string DropNode(const DropFile& drop) { return drop.kind == DropKind::CallInfo ? std::string() : drop.slots[4]; }

// Compared by value, not by text; a speed not in the list, such as 38400, gives an empty string.
std::string MatchSpeed(const std::string& slot) {
  const double speed = common::NumericValue(slot);
  for (const char* candidate : {"2400", "300", "1200", "9600", "19200"}) {
    if (speed == common::NumericValue(candidate)) return candidate;
  }
  return {};
}

int Descriptor(const std::string& handle) {
  const std::optional<int> fd = common::PlainNumber(handle);
  // A handle that is not a plain number is failure 57.
  if (!fd) Fail(failure::kDeviceIo, "DOOR32.SYS handle \"" + handle + "\" is not a descriptor number");
  return *fd;
}

std::unique_ptr<platform::CallerLine> Translated(std::unique_ptr<platform::CallerLine> line, bool telnet,
                                                 const CallOptions& options) {
  // A null line from any opener is failure 57.
  if (!line) Fail(failure::kDeviceIo, "port did not open");
  return std::make_unique<platform::FilteredLine>(std::move(line), platform::LineTranslation{telnet, options.utf8});
}

// Opens the caller's line: an option on the command line first, then what the drop file says.
// A socket speaks telnet unless --raw says it carries plain bytes.
std::unique_ptr<platform::CallerLine> OpenLine(const CallOptions& options, const DropFile& drop,
                                               const std::string& deviceText, const std::string& comPort) {
  using Kind = CallOptions::Kind;
  const platform::LineSettings settings = platform::ParseDeviceText(deviceText);
  // A port override in the options makes the DOOR32.SYS line data be ignored.
  const bool door32 = drop.kind == DropKind::Door32 && options.portOverride.empty();
  const bool door32Socket = door32 && drop.door32.commType == 2;
  // commType 2 is a socket handle and 1 a serial handle. A serial handle must also be a plain
  // number or the COM port path is used instead, while a socket handle that is not a number fails
  // in Descriptor.
  const bool door32Serial = door32 && drop.door32.commType == 1 && common::PlainNumber(drop.door32.handle);
  // The kind set in the options wins over the drop file; standard input/output never speaks
  // telnet.
  if (options.kind == Kind::Stdio) return Translated(options.openStdio(), false, options);
  if (options.kind == Kind::Socket) return Translated(options.adoptSocket(options.socketFd), !options.raw, options);
  if (door32Socket) return Translated(options.adoptSocket(Descriptor(drop.door32.handle)), !options.raw, options);
  if (door32Serial) return Translated(options.adoptSerial(Descriptor(drop.door32.handle), settings), false, options);
  // Everything else opens a serial device whose path comes from the COM port name.
  return Translated(options.openSerial(DevicePathFor(comPort, options), settings), false, options);
}

void OpenPort(Door& door, const CallOptions& options, const DropFile& drop) {
  CallerInfo& info = door.info;
  // Standard input/output and sockets are the caller's whatever port the drop file names.
  const bool forcedRemote = options.kind != CallOptions::Kind::Serial;
  info.ComPort = info.DropLines[1];
  // COM2 gets its own register numbers and saved address bytes, which RestoreCom2Address compares
  // against.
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
  // An unlisted caller speed leaves CallerSpeed, and so SpeedText, empty.
  info.CallerSpeed = MatchSpeed(info.DropLines[2]);
  info.OpenSpeed = common::UpperCase(info.OpenSpeed);
  // NO as the configured opening speed means opening at the caller's speed.
  if (info.OpenSpeed == "NO") info.OpenSpeed = info.CallerSpeed;
  // Slot 20 "GR" selects ANSI colours and "NG" plain text; any other value changes neither.
  if (info.DropLines[20] == "GR") AnsiOn(door);
  if (info.DropLines[20] == "NG") AnsiOff(door);
  // Slot 3 picks 7 data bits with even parity or 8 with none; other values leave SerialOptions as
  // it was.
  if (info.DropLines[3] == "7") info.SerialOptions = ",E,7,1,CS,DS,CD";
  if (info.DropLines[3] == "8") info.SerialOptions = ",N,8,1,CS,DS,CD";
  info.SpeedText = info.CallerSpeed;

  // Only COM1:, COM2: or a non-serial kind set the register numbers, so a serial kind on "COM3:"
  // is failure 64 before anything opens.
  if (info.ModemControlPort == 0) Fail(failure::kBadFileName, "no such port: " + info.ComPort);
  // Example: "COM1:" + "2400" + ",N,8,1,CS,DS,CD" gives "COM1:2400,N,8,1,CS,DS,CD" for
  // ParseDeviceText.
  const std::string deviceText = info.ComPort + info.OpenSpeed + info.SerialOptions;
  try {
    door.line = OpenLine(options, drop, deviceText, info.ComPort);
  } catch (const platform::LineError& error) {
    // Errors raised while opening the line become failure 57.
    Fail(failure::kDeviceIo, error.what());
  }
}

}  // namespace

// Returns the options with all four openers bound to the platform's own lines.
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
  // Any port name other than COM2: maps to the first serial device.
  return comPort == "COM2:" ? "/dev/ttyS1" : "/dev/ttyS0";
}

void Startup(Door& door, const std::string& commandLine, const CallOptions& options) {
  CallerInfo& info = door.info;
  info.ProgramTitle = "Pipstumblers";
  info.ProgramVersion = "Version 2.1";
  door.screen.SetWindow(1, platform::ScreenModel::kRows);
  door.screen.ClearWindow();

  // Leading blanks are dropped and the rest upper-cased, so " local" matches LOCAL.
  const std::size_t start = commandLine.find_first_not_of(' ');
  info.CommandLine = start == std::string::npos ? std::string() : common::UpperCase(commandLine.substr(start));
  // An empty command line is reported on the local screen and sets LocalMode to 1.
  if (info.CommandLine.empty()) {
    door.screen.NewLine();
    door.screen.Write("Invalid command line parameters.");
    door.screen.NewLine();
    info.LocalMode = 1;
  }
  // The clock's seconds are mixed in as the seed.
  door.random.Reseed(door.clock.Seconds());
  door.screen.SetColour(13, 0);

  if (info.CommandLine == "LOCAL") {
    info.LocalMode = 1;
    info.BbsType = "2";
    info.CallerName = "SysOp";
    info.SpeedText = "Local";
    // Slot 19 is read as minutes allowed when EndSeconds is set at the end; local play gets 999.
    info.DropLines[19] = "999";
    info.BbsName = "Your Computer";
    AnsiOn(door);
  } else {
    ReadConfiguration(door);
    const DropFile drop = ReadDropFile(door, options);
    info.DropLines = drop.slots;
    // The caller's name from slot 10 is passed through SafeName before it is shown or used
    // anywhere.
    info.DropLines[10] = SafeName(info.DropLines[10]);
    info.CallerName = info.DropLines[10];
    // A node given in the options takes precedence over the drop file's.
    info.NodeNumber = NodeNumber(options.node.empty() ? DropNode(drop) : options.node);
    // Must follow NodeNumber, which names the monitor socket.
    ListenForMonitors(door);
    // COM0: in the drop file means local play only with a serial kind; standard input/output and
    // socket kinds still open a line.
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
  // Arming needs LocalMode settled, since it decides whether the chat key is allowed.
  ArmHotKeys(door);
  info.LocalErase = "\x1d \x1d";
  info.RemoteErase = "\b \b";
  // Example: slot 19 "30" at 36000 seconds past midnight gives 36000 + 1800 - 60 = 37740, one
  // minute before the allowed time runs out.
  info.EndSeconds = SecondsSinceMidnight(door) + 60 * common::NumericValue(info.DropLines[19]) - 60;
}

}  // namespace door
