/*
 * Drives door::Startup and door::RunCall against temporary node installations, checking how a
 * command line, a configuration file and a DOOR.SYS or CALLINFO.BBS drop file become CallerInfo
 * fields, terminal settings and an opened caller line. Recording replaces four openers in a
 * CallOptions with lambdas that note their arguments in an OpenedPort and return a FakeLine, so
 * most tests see what would have been opened without touching a device. Two tests use a real
 * SerialLine, one on a pseudo-terminal. Failed start-ups are checked through the number carried by
 * door::RuntimeFailure, and RunCall shows how such a failure ends the call.
 */
#include <gtest/gtest.h>

#include "common/text_format.hpp"
#include "door/framework/drop_files.hpp"
#include "door/framework/input.hpp"
#include "door/framework/startup.hpp"
#include "door/scores/program_flow.hpp"
#include "platform/serial_line.hpp"
#include "support/door_harness.hpp"
#include "support/pty_pair.hpp"
#include "support/node_installation.hpp"
#include "support/temp_dir.hpp"

namespace {

using fakes::DoorHarness;
using testsupport::CrLf;
using testsupport::JoinLines;
using testsupport::NodeInstallation;
using testsupport::TempDir;

// Records what start-up asked to open instead of opening a device.
struct OpenedPort {
  // Stays empty unless openSerial ran, which several tests use to show that no serial port was
  // opened.
  std::string path;
  platform::LineSettings settings;
  bool stdio = false;
  // Both descriptors stay -1 unless adoptSocket or adoptSerial was called.
  int socketFd = -1;
  int serialFd = -1;
};

// The lambdas capture opened and clock by reference, so both must outlive every use of the
// returned options; kind is left at its default.
door::CallOptions Recording(OpenedPort& opened, fakes::FakeClock& clock) {
  door::CallOptions choice;
  choice.openSerial = [&opened, &clock](const std::string& path, const platform::LineSettings& settings) {
    opened.path = path;
    opened.settings = settings;
    return std::unique_ptr<platform::CallerLine>(new fakes::FakeLine(clock));
  };
  choice.openStdio = [&opened, &clock] {
    opened.stdio = true;
    return std::unique_ptr<platform::CallerLine>(new fakes::FakeLine(clock));
  };
  choice.adoptSocket = [&opened, &clock](int fd) {
    opened.socketFd = fd;
    return std::unique_ptr<platform::CallerLine>(new fakes::FakeLine(clock));
  };
  choice.adoptSerial = [&opened, &clock](int fd, const platform::LineSettings& settings) {
    opened.serialFd = fd;
    opened.settings = settings;
    return std::unique_ptr<platform::CallerLine>(new fakes::FakeLine(clock));
  };
  return choice;
}

// Lays out a 21-line drop file, zero-based: port, speed and data bits first, the caller's name at
// index 9, then minutes, graphics flag and page length at 18 to 20; every other line stays empty.
std::vector<std::string> DoorSys(const std::string& port, const std::string& speed, const std::string& bits,
                                 const std::string& minutes, const std::string& graphics, const std::string& page) {
  std::vector<std::string> lines(21);
  lines[0] = port;
  lines[1] = speed;
  lines[2] = bits;
  lines[9] = "Jane Caller";
  lines[18] = minutes;
  lines[19] = graphics;
  lines[20] = page;
  return lines;
}

// Leading spaces and mixed case all give the same local set-up, and CommandLine is stored trimmed
// and upper-cased.
TEST(Startup, LocalInAnyCase) {
  for (const char* command : {"LOCAL", "local", "  LoCaL"}) {
    DoorHarness h;
    OpenedPort opened;
    door::Startup(h.door, command, Recording(opened, h.clock));
    const door::CallerInfo& info = h.door.info;
    EXPECT_EQ(info.LocalMode, 1);
    EXPECT_EQ(info.CallerName, "SysOp");
    EXPECT_EQ(info.SpeedText, "Local");
    EXPECT_EQ(info.BbsName, "Your Computer");
    EXPECT_EQ(info.BbsType, "2");
    EXPECT_EQ(info.CommandLine, "LOCAL");
    // 59880 seconds is 998 minutes past the fake clock's current time.
    EXPECT_EQ(info.EndSeconds, h.clock.now + 59880);
    EXPECT_EQ(h.door.term.EscapePrefix, "\x1b");
    // Local mode opens no caller line.
    EXPECT_FALSE(h.door.line);
    EXPECT_FALSE(h.door.chatKeyEnabled);
    EXPECT_TRUE(h.door.hotKeysArmed);
    EXPECT_EQ(info.LocalErase, "\x1d \x1d");
    EXPECT_EQ(info.RemoteErase, "\b \b");
  }
}

TEST(Startup, DoorSysOnCom0IsLocalWithTheDropFilesNamesAndNoColours) {
  NodeInstallation setup;
  // COM0: in DOOR.SYS makes the call local but keeps the drop file's name and port; GR is given,
  // yet no colour strings are set.
  setup.dir.Write("piptum.cfg", setup.config("DOOR.SYS", "NO"));
  setup.dir.Write("node1/door.sys", JoinLines(DoorSys("COM0:", "0", "8", "30", "GR", "24"), "\n"));  // LF ends
  DoorHarness h;
  OpenedPort opened;
  door::Startup(h.door, setup.ConfigPath(), Recording(opened, h.clock));
  EXPECT_EQ(h.door.info.LocalMode, 1);
  EXPECT_EQ(h.door.info.ComPort, "COM0:");
  EXPECT_EQ(h.door.info.CallerName, "Jane Caller");
  EXPECT_EQ(h.door.info.SpeedText, "Local");
  // The drop file gives 30 minutes and the end lands 29 minutes ahead, one minute less; the
  // zero-minute test shows the same rule giving now - 60.
  EXPECT_EQ(h.door.info.EndSeconds, h.clock.now + 29 * 60);
  EXPECT_TRUE(h.door.term.ColourStrings[0].empty());
  EXPECT_FALSE(h.door.chatKeyEnabled);
  // No serial opener ran for COM0:.
  EXPECT_TRUE(opened.path.empty());
}

struct PortCase {
  const char* name;
  std::vector<std::string> drop;
  const char* locked;
  std::string path;
  long speed;
  char parity;
  int dataBits;
  std::string speedText;
  bool ansi;
};

TEST(Startup, OpensThePortFromTheDropFileAndConfiguration) {
  // COM1: maps to /dev/ttyS0 and COM2: to /dev/ttyS1. A lock value of 19200 opens the port at that
  // speed while SpeedText keeps the caller's 2400; lower-case no counts as unlocked; 7 data bits
  // come with even parity; NG leaves the escape prefix empty; an unlisted speed such as 14400
  // opens with speed 0 and an empty SpeedText.
  const PortCase cases[] = {
      {"unlocked", DoorSys("COM1:", "2400", "8", "60", "GR", "24"), "NO", "/dev/ttyS0", 2400, 'N', 8, "2400", true},
      {"locked", DoorSys("COM1:", "2400", "8", "60", "GR", ""), "19200", "/dev/ttyS0", 19200, 'N', 8, "2400", true},
      {"lower-case no", DoorSys("COM2:", "9600", "7", "60", "NG", ""), "no", "/dev/ttyS1", 9600, 'E', 7, "9600", false},
      {"odd speed", DoorSys("COM1:", "14400", "8", "60", "GR", ""), "NO", "/dev/ttyS0", 0, 'N', 8, "", true},
  };
  for (const PortCase& c : cases) {
    NodeInstallation setup;
    setup.dir.Write("piptum.cfg", setup.config("DOOR.SYS", c.locked));
    // Upper-case path and CRLF ends here, against lower case and LF elsewhere, so the drop file
    // has to be found and read either way.
    setup.dir.Write("NODE1/DOOR.SYS", JoinLines(c.drop, "\r\n"));
    DoorHarness h;
    OpenedPort opened;
    door::Startup(h.door, setup.ConfigPath(), Recording(opened, h.clock));
    EXPECT_EQ(opened.path, c.path) << c.name;
    EXPECT_EQ(opened.settings.speed, c.speed) << c.name;
    EXPECT_EQ(opened.settings.parity, c.parity) << c.name;
    EXPECT_EQ(opened.settings.dataBits, c.dataBits) << c.name;
    EXPECT_EQ(h.door.info.SpeedText, c.speedText) << c.name;
    EXPECT_EQ(h.door.info.LocalMode, 0) << c.name;
    EXPECT_EQ(!h.door.term.EscapePrefix.empty(), c.ansi) << c.name;
    // Each remote call enables the chat key, unlike the local cases above.
    EXPECT_TRUE(h.door.chatKeyEnabled) << c.name;
  }
}

TEST(Startup, ZeroMinutesLeftEndsAtTheFirstWrite) {
  NodeInstallation setup;
  setup.dir.Write("piptum.cfg", setup.config("DOOR.SYS", "NO"));
  setup.dir.Write("node1/door.sys", JoinLines(DoorSys("COM1:", "2400", "8", "0", "GR", ""), "\r\n"));
  DoorHarness h;
  OpenedPort opened;
  door::Startup(h.door, setup.ConfigPath(), Recording(opened, h.clock));
  // Zero minutes puts the end one minute in the past, so the very first write ends the call with
  // status 0.
  EXPECT_EQ(h.door.info.EndSeconds, h.clock.now - 60);
  EXPECT_EQ(h.Run([&] { door::WriteLine(h.door, "hello"); }), 0);
}

TEST(Startup, DropLinesPastTheEightiethAreIgnored) {
  NodeInstallation setup;
  setup.dir.Write("piptum.cfg", setup.config("DOOR.SYS", "NO"));
  std::vector<std::string> lines = DoorSys("COM0:", "0", "8", "60", "GR", "");
  // Each extra line is named by its 1-based position in the file, 22 through 100.
  for (int i = 21; i < 100; ++i) lines.push_back("extra " + std::to_string(i + 1));
  setup.dir.Write("node1/door.sys", JoinLines(lines, "\r\n"));
  DoorHarness h;
  OpenedPort opened;
  door::Startup(h.door, setup.ConfigPath(), Recording(opened, h.clock));
  EXPECT_EQ(h.door.info.DropLines[80], "extra 80");
}

TEST(Startup, StdioChoiceUsesStandardInputOutput) {
  NodeInstallation setup;
  setup.dir.Write("piptum.cfg", setup.config("DOOR.SYS", "NO"));
  setup.dir.Write("node1/door.sys", JoinLines(DoorSys("COM1:", "2400", "8", "60", "GR", ""), "\r\n"));
  DoorHarness h;
  OpenedPort opened;
  door::CallOptions choice = Recording(opened, h.clock);
  // Kind::Stdio makes start-up call openStdio even though the drop file names COM1:.
  choice.kind = door::CallOptions::Kind::Stdio;
  door::Startup(h.door, setup.ConfigPath(), choice);
  EXPECT_TRUE(opened.stdio);
  EXPECT_TRUE(opened.path.empty());
}

TEST(Startup, SerialPortOnARealPseudoTerminalThroughPortOverride) {
  NodeInstallation setup;
  setup.dir.Write("piptum.cfg", setup.config("DOOR.SYS", "NO"));
  setup.dir.Write("node1/door.sys", JoinLines(DoorSys("COM1:", "2400", "8", "60", "GR", ""), "\r\n"));
  testsupport::PtyPair pty;
  DoorHarness h;
  door::CallOptions choice;
  // The override replaces the device path derived from COM1:, so a real SerialLine opens the
  // pseudo-terminal's slave end.
  choice.portOverride = pty.SlavePath();
  choice.openSerial = [](const std::string& path, const platform::LineSettings& settings) {
    return std::unique_ptr<platform::CallerLine>(platform::SerialLine::Open(path, settings));
  };
  door::Startup(h.door, setup.ConfigPath(), choice);
  door::WriteInColour(h.door, "Hi", door::Colour::c10_0);
  door::EndLine(h.door);
  door::FlushCaller(h.door);
  // Colour c10_0 goes out as the escape sequence shown, followed by the text and the CRLF from
  // EndLine.
  EXPECT_EQ(pty.ReadCount(13, 2.0), "\x1b[1;32;40mHi\r\n");
  pty.Write("ok\r");
  door::ReadInput(h.door);
  // The caller's CR ends the line and is not kept in InputLine.
  EXPECT_EQ(h.door.term.InputLine, "ok");
}

TEST(TranslateCallInfo, RebuildsTheSlotsTheDoorUses) {
  struct Case {
    const char* speedCode;
    const char* graphics;
    const char* port;
    const char* speed;
    const char* slot20;
  };
  // Slots are file lines numbered from 1; the output lands in the same slots the DoorSys helper
  // fills. Speed codes 0 to 4 become 2400, 300, 1200, 9600 and 19200, and an unlisted code such as
  // 7 is copied unchanged. The graphics match is case-sensitive: COLOR gives GR, MONO gives NG and
  // Color gives nothing.
  const Case cases[] = {
      {"0", "COLOR", "COM2", "2400", "GR"}, {"1", "MONO", "COM1", "300", "NG"},  {"2", "Color", "COM1", "1200", ""},
      {"3", "COLOR", "COM1", "9600", "GR"}, {"4", "COLOR", "COM1", "19200", "GR"}, {"7", "COLOR", "COM1", "7", "GR"},
  };
  for (const Case& c : cases) {
    std::array<std::string, 81> slots{};
    slots[1] = "Jim Caller";
    slots[2] = c.speedCode;
    slots[5] = "45";
    slots[6] = c.graphics;
    slots[27] = "8";
    slots[29] = c.port;
    slots[21] = "24";
    door::TranslateCallInfo(slots);
    // The port gains a trailing colon.
    EXPECT_EQ(slots[1], std::string(c.port) + ":");
    EXPECT_EQ(slots[2], c.speed) << c.speedCode;
    EXPECT_EQ(slots[3], "8");
    EXPECT_EQ(slots[10], "Jim Caller");
    EXPECT_EQ(slots[19], "45");
    EXPECT_EQ(slots[20], c.slot20) << c.graphics;
    // Slot 21 held 24 on input and comes back empty.
    EXPECT_EQ(slots[21], "");
  }
}

TEST(Startup, CallInfoBbsGivesACallerOnCom2WithAnsiAndNoPaging) {
  NodeInstallation setup;
  setup.dir.Write("piptum.cfg", setup.config("CALLINFO.BBS", "NO", "1"));
  // Vector index n becomes slot n + 1: name, speed code 0, 30 minutes, COLOR, 8 bits and COM2.
  std::vector<std::string> lines(30);
  lines[0] = "Jim Caller";
  lines[1] = "0";
  lines[4] = "30";
  lines[5] = "COLOR";
  lines[26] = "8";
  lines[28] = "COM2";
  setup.dir.Write("node1/callinfo.bbs", JoinLines(lines, "\r\n"));
  DoorHarness h;
  OpenedPort opened;
  door::Startup(h.door, setup.ConfigPath(), Recording(opened, h.clock));
  // Speed code 0 becomes 2400, and COM2 maps to the second serial device.
  EXPECT_EQ(opened.path, "/dev/ttyS1");
  EXPECT_EQ(opened.settings.speed, 2400);
  EXPECT_EQ(h.door.info.ComPort, "COM2:");
  EXPECT_EQ(h.door.info.CallerName, "Jim Caller");
  EXPECT_EQ(h.door.term.EscapePrefix, "\x1b");
  // With the page slot cleared by TranslateCallInfo, PageThreshold comes out -2.
  EXPECT_EQ(door::PageThreshold(h.door), -2);
}

struct FailureCase {
  const char* name;
  std::string config;  // empty: no configuration file
  std::string drop;    // empty: no drop file
  std::string commandLine;
  int number;
};

TEST(Startup, FailuresCarryTheirNumbers) {
  NodeInstallation setup;
  const std::string good = setup.config("DOOR.SYS", "NO");
  const std::string doorSys = JoinLines(DoorSys("COM1:", "2400", "8", "60", "GR", ""), "\r\n");
  // Expected numbers: 64 for an empty command line and for COM3:, 53 when either the configuration
  // or the drop file is missing, and 62 for a five-line configuration.
  const FailureCase cases[] = {
      {"empty command line", good, doorSys, "", 64},
      {"missing configuration", "", doorSys, setup.ConfigPath(), 53},
      {"short configuration", CrLf({"2", "Test BBS", "Sys", "Op", "X"}), doorSys, setup.ConfigPath(), 62},
      {"missing drop file", good, "", setup.ConfigPath(), 53},
      {"unknown port", good, JoinLines(DoorSys("COM3:", "2400", "8", "60", "GR", ""), "\r\n"), setup.ConfigPath(), 64},
  };
  for (const FailureCase& c : cases) {
    // Both files are removed before each case so nothing written for an earlier case is seen by
    // the next one.
    std::filesystem::remove(setup.dir / "piptum.cfg");
    std::filesystem::remove_all(setup.dir / "node1");
    if (!c.config.empty()) setup.dir.Write("piptum.cfg", c.config);
    if (!c.drop.empty()) setup.dir.Write("node1/door.sys", c.drop);
    DoorHarness h;
    OpenedPort opened;
    try {
      door::Startup(h.door, c.commandLine, Recording(opened, h.clock));
      // Reaching this line means Startup returned normally, which fails the case.
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const door::RuntimeFailure& failure) {
      EXPECT_EQ(failure.number, c.number) << c.name;
      // Each failure also carries a positive line value.
      EXPECT_GT(failure.line, 0) << c.name;
    }
  }
}

TEST(Startup, APortThatCannotBeOpenedIsFailure57) {
  NodeInstallation setup;
  setup.dir.Write("piptum.cfg", setup.config("DOOR.SYS", "NO"));
  setup.dir.Write("node1/door.sys", JoinLines(DoorSys("COM1:", "2400", "8", "60", "GR", ""), "\r\n"));
  DoorHarness h;
  door::CallOptions choice;
  // A path that does not exist makes SerialLine::Open fail, and Startup reports that as failure
  // 57.
  choice.portOverride = (setup.dir / "no-such-device").string();
  choice.openSerial = [](const std::string& path, const platform::LineSettings& settings) {
    return std::unique_ptr<platform::CallerLine>(platform::SerialLine::Open(path, settings));
  };
  try {
    door::Startup(h.door, setup.ConfigPath(), choice);
    FAIL() << "opened";
  } catch (const door::RuntimeFailure& failure) {
    EXPECT_EQ(failure.number, 57);
  }
}

TEST(RunCall, EmptyCommandLineEndsThroughTheTrapWithANonZeroStatus) {
  TempDir dir;
  // DPERR.LOG is written in the current directory, so the test first moves into a fresh temporary
  // one.
  testsupport::ChangeDirectory in(dir.Path());
  DoorHarness h;
  OpenedPort opened;
  const int status = door::RunCall(h.door, "", Recording(opened, h.clock));
  EXPECT_NE(status, 0);
  // Failure 64 shows its message on row 2 and is logged with its number, and some row from 1 to 25
  // also shows the bad-file-name line.
  EXPECT_EQ(h.screen.TextAt(2, 1, 32), "Invalid command line parameters.");
  EXPECT_NE(dir.Read("DPERR.LOG").find("Pipstumblers ERROR 64 at line"), std::string::npos);
  bool shown = false;
  for (int row = 1; row <= 25; ++row) shown |= h.screen.RowText(row).starts_with("Bad file name specified");
  EXPECT_TRUE(shown);
}

}  // namespace
