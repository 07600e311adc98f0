// Start-up from a DOOR32.SYS, from a drop file named on the command line, and with the line
// chosen on the command line over what the drop file says.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "door/framework/drop_files.hpp"
#include "door/framework/input.hpp"
#include "door/framework/output.hpp"
#include "door/framework/startup.hpp"
#include "door/scores/program_flow.hpp"
#include "support/door_harness.hpp"
#include "support/fd_io.hpp"
#include "support/node_installation.hpp"

namespace {

using fakes::DoorHarness;
using testsupport::JoinLines;
using testsupport::NodeInstallation;
using Kind = door::CallOptions::Kind;

// Records which opener Startup called and with what; an untouched -1, false or empty value means
// that opener was not used.
struct Opened {
  std::string serialPath;
  bool stdio = false;
  int socketFd = -1;
  int serialFd = -1;
};

door::CallOptions Recording(Opened& opened, fakes::FakeClock& clock, door::CallOptions options = {}) {
  // Every opener hands back a FakeLine on the harness clock, so no real device or descriptor is
  // touched.
  auto fake = [&clock] { return std::unique_ptr<platform::CallerLine>(new fakes::FakeLine(clock)); };
  // The lambdas hold opened and clock by reference, so both must outlive the Startup call that
  // uses these options; the kind and overrides passed in are kept.
  options.openSerial = [&opened, fake](const std::string& path, const platform::LineSettings&) {
    opened.serialPath = path;
    return fake();
  };
  options.openStdio = [&opened, fake] {
    opened.stdio = true;
    return fake();
  };
  options.adoptSocket = [&opened, fake](int fd) {
    opened.socketFd = fd;
    return fake();
  };
  options.adoptSerial = [&opened, fake](int fd, const platform::LineSettings&) {
    opened.serialFd = fd;
    return fake();
  };
  return options;
}

// DOOR32.SYS lines 1-11: comm type, handle, speed, BBS, user number, real name, alias, level,
// minutes left, emulation, node.
std::vector<std::string> Door32(const std::string& comm, const std::string& handle, const std::string& realName,
                                const std::string& emulation = "1") {
  // Speed 38400, alias jc, 45 minutes left and node 3 are the same in every file built here.
  return {comm, handle, "38400", "Test BBS 1.0", "12", realName, "jc", "30", "45", emulation, "3"};
}

// A door directory whose PIPTUM.CFG names the drop file in NODE1.
void Configure(NodeInstallation& setup, const std::string& dropName = "DOOR32.SYS", const std::string& bbsType = "2") {
  setup.dir.Write("piptum.cfg", setup.config(dropName, "NO", bbsType));
}

// The first six fields set up a case; localMode and the fields after it are what Startup must
// produce.
struct Door32Case {
  const char* name;
  std::vector<std::string> lines;
  Kind kind = Kind::Serial;
  int socketOption = -1;
  std::string portOption;
  std::string pageLines;
  // What start-up did
  int localMode;
  std::string serialPath;
  bool stdio;
  int socketFd;
  int serialFd;
  std::string caller;
  bool ansi;
  int threshold;
};

TEST(StartupDoor32, MapsIntoTheDoorSysSlotsAndOpensTheLineItNames) {
  // Only three lines, comm type, handle and speed, so the caller's name, emulation and node are
  // absent.
  const std::vector<std::string> shortFile = {"2", "4", "38400"};
  // pageLines 30 gives a threshold of 28, while an empty or unreadable value gives 22 and local
  // play 21; comm type 0 opens no line unless --stdio asks for one, comm type 1 adopts the handle
  // or, with none, opens /dev/ttyS0, and --socket or --port win over the handle.
  const Door32Case cases[] = {
      {"telnet socket", Door32("2", "7", "Jane Caller"), Kind::Serial, -1, "", "30",  //
       0, "", false, 7, -1, "Jane Caller", true, 28},
      {"no real name: the alias", Door32("2", "7", ""), Kind::Serial, -1, "", "",  //
       0, "", false, 7, -1, "jc", true, 22},
      {"serial descriptor", Door32("1", "5", "Jane Caller"), Kind::Serial, -1, "", "",  //
       0, "", false, -1, 5, "Jane Caller", true, 22},
      {"serial without a handle", Door32("1", "", "Jane Caller"), Kind::Serial, -1, "", "",  //
       0, "/dev/ttyS0", false, -1, -1, "Jane Caller", true, 22},
      {"local user", Door32("0", "0", "Jane Caller"), Kind::Serial, -1, "", "",  //
       1, "", false, -1, -1, "Jane Caller", false, 21},
      {"local user under --stdio plays remotely", Door32("0", "0", "Jane Caller"), Kind::Stdio, -1, "", "",  //
       0, "", true, -1, -1, "Jane Caller", true, 22},
      {"plain emulation", Door32("2", "7", "Jane Caller", "0"), Kind::Serial, -1, "", "",  //
       0, "", false, 7, -1, "Jane Caller", false, 22},
      {"--socket over the handle", Door32("2", "7", "Jane Caller"), Kind::Socket, 9, "", "",  //
       0, "", false, 9, -1, "Jane Caller", true, 22},
      {"--port over the handle", Door32("2", "7", "Jane Caller"), Kind::Serial, -1, "/dev/ttyUSB1", "",  //
       0, "/dev/ttyUSB1", false, -1, -1, "Jane Caller", true, 22},
      {"LINES not a number", Door32("2", "7", "Jane Caller"), Kind::Serial, -1, "", "lots",  //
       0, "", false, 7, -1, "Jane Caller", true, 22},
      {"missing lines", shortFile, Kind::Serial, -1, "", "",  //
       0, "", false, 4, -1, "", false, 22},
  };
  for (const Door32Case& c : cases) {
    // Every case runs with both CRLF and LF line endings.
    for (const char* end : {"\r\n", "\n"}) {
      NodeInstallation setup;
      Configure(setup);
      setup.dir.Write("node1/door32.sys", JoinLines(c.lines, end));
      DoorHarness h;
      Opened opened;
      door::CallOptions options;
      options.kind = c.kind;
      options.socketFd = c.socketOption;
      options.portOverride = c.portOption;
      options.pageLines = c.pageLines;
      // Recording fills in the openers on a copy of these options.
      door::Startup(h.door, setup.ConfigPath(), Recording(opened, h.clock, options));
      const door::CallerInfo& info = h.door.info;
      EXPECT_EQ(info.LocalMode, c.localMode) << c.name;
      EXPECT_EQ(opened.serialPath, c.serialPath) << c.name;
      EXPECT_EQ(opened.stdio, c.stdio) << c.name;
      EXPECT_EQ(opened.socketFd, c.socketFd) << c.name;
      EXPECT_EQ(opened.serialFd, c.serialFd) << c.name;
      EXPECT_EQ(info.CallerName, c.caller) << c.name;
      EXPECT_EQ(!h.door.term.EscapePrefix.empty(), c.ansi) << c.name;
      EXPECT_EQ(door::PageThreshold(h.door), c.threshold) << c.name;
      // Whatever the drop file, DropLines[3] is expected to hold 8.
      EXPECT_EQ(info.DropLines[3], "8") << c.name;
      if (c.lines.size() == 11) {
        // 45 minutes left in the file give an end 44 minutes after the clock's now.
        EXPECT_EQ(info.EndSeconds, h.clock.now + 44 * 60) << c.name;
        EXPECT_EQ(info.NodeNumber, "3") << c.name;
      } else {
        EXPECT_EQ(info.NodeNumber, "") << c.name;
      }
      // 38400 is none of the five speeds: the bar shows empty parentheses, as for DOOR.SYS.
      if (c.localMode == 0) {
        EXPECT_EQ(info.SpeedText, "") << c.name;
      }
    }
  }
}

// A handle that is not a number fails with number 57 and quotes the handle in the message.
TEST(StartupDoor32, AHandleThatIsNoNumberEndsTheCallThroughTheTrap) {
  NodeInstallation setup;
  Configure(setup);
  setup.dir.Write("node1/door32.sys", JoinLines(Door32("2", "socket", "Jane Caller"), "\r\n"));
  DoorHarness h;
  Opened opened;
  try {
    door::Startup(h.door, setup.ConfigPath(), Recording(opened, h.clock));
    FAIL() << "started";
  } catch (const door::RuntimeFailure& failure) {
    EXPECT_EQ(failure.number, 57);
    EXPECT_NE(std::string(failure.what()).find("\"socket\""), std::string::npos) << failure.what();
  }
}

TEST(StartupDoor32, ARealSocketHandleCarriesTheCallerAndABadOneIsFailure57) {
  // fds[0] goes into the drop file as the caller's socket, and fds[1] plays the far end.
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  {
    NodeInstallation setup;
    Configure(setup);
    setup.dir.Write("node1/door32.sys", JoinLines(Door32("2", std::to_string(fds[0]), "Jane Caller"), "\r\n"));
    DoorHarness h;
    // WithSystemLines({}) is used in place of Recording, so Startup adopts the real descriptor.
    door::Startup(h.door, setup.ConfigPath(), door::WithSystemLines({}));
    door::WriteLine(h.door, "Hi \xff");
    door::FlushCaller(h.door);
    // A 0xFF byte in the text goes out doubled, as telnet escaping requires.
    EXPECT_EQ(testsupport::ReadAvailable(fds[1], 2).bytes, "Hi \xff\xff\r\n");
    // The three bytes before ok are not part of the line the door reads.
    testsupport::WriteAll(fds[1], "\xff\xfd\x01ok\r\n", 1);
    door::ReadInput(h.door);
    EXPECT_EQ(h.door.term.InputLine, "ok");
  }
  ::close(fds[1]);
  // First a descriptor number that is closed by now, then 0; both must fail with 57 and name the
  // handle in the message.
  for (const std::string& handle : {std::to_string(fds[0]), std::string("0")}) {
    // fds[0] is gone now; a pipe or terminal on 0 is no socket either.
    if (handle != "0") ::close(fds[0]);
    NodeInstallation setup;
    Configure(setup);
    setup.dir.Write("node1/door32.sys", JoinLines(Door32("2", handle, "Jane Caller"), "\r\n"));
    DoorHarness h;
    try {
      door::Startup(h.door, setup.ConfigPath(), door::WithSystemLines({}));
      ADD_FAILURE() << "started on handle " << handle;
    } catch (const door::RuntimeFailure& failure) {
      EXPECT_EQ(failure.number, 57) << handle;
      EXPECT_NE(std::string(failure.what()).find("handle " + handle), std::string::npos) << failure.what();
    }
  }
}

// The drop file named by the option is found even though the path's case differs from the name on
// disk.
TEST(StartupDropFile, TheCommandLinesDropFileWinsOverConfigurationLine5) {
  NodeInstallation setup;
  Configure(setup, "DOOR.SYS");  // line 5 names a DOOR.SYS that is not there
  setup.dir.Write("elsewhere/Door32.Sys", JoinLines(Door32("2", "7", "Jane Caller"), "\r\n"));
  DoorHarness h;
  Opened opened;
  door::CallOptions options;
  // The path is upper-cased while the file was written as elsewhere/Door32.Sys.
  options.dropFile = (setup.dir / "ELSEWHERE" / "DOOR32.SYS").string();
  door::Startup(h.door, setup.ConfigPath(), Recording(opened, h.clock, options));
  EXPECT_EQ(opened.socketFd, 7);
  EXPECT_EQ(h.door.info.CallerName, "Jane Caller");

  // Without the option the missing DOOR.SYS of line 5 is failure 53.
  DoorHarness without;
  Opened none;
  EXPECT_THROW(door::Startup(without.door, setup.ConfigPath(), Recording(none, without.clock)), door::RuntimeFailure);
}

TEST(StartupDropFile, StdioPlaysRemotelyWhateverPortTheDoorSysNames) {
  for (const char* port : {"COM0:", "COM3:", ""}) {
    NodeInstallation setup;
    Configure(setup, "DOOR.SYS");
    // Only eight of the 21 lines are filled in; the others stay empty.
    std::vector<std::string> lines(21);
    lines[0] = port;
    lines[1] = "2400";
    lines[2] = "8";
    lines[3] = "2";
    lines[9] = "Jane Caller";
    lines[18] = "60";
    lines[19] = "GR";
    setup.dir.Write("node1/door.sys", JoinLines(lines, "\r\n"));
    DoorHarness h;
    Opened opened;
    door::CallOptions options;
    options.kind = Kind::Stdio;
    door::Startup(h.door, setup.ConfigPath(), Recording(opened, h.clock, options));
    EXPECT_EQ(h.door.info.LocalMode, 0) << port;
    EXPECT_TRUE(opened.stdio) << port;
    EXPECT_TRUE(h.door.chatKeyEnabled) << port;
    EXPECT_EQ(h.door.info.SpeedText, "2400") << port;
    EXPECT_EQ(h.door.info.NodeNumber, "2") << "DOOR.SYS line 4";
  }
}

TEST(StartupDropFile, ControlCharactersInTheCallersNameBecomeQuestionMarks) {
  // Each control byte, ESC, BEL, DEL and 0x01 alike, becomes one question mark; the printable text
  // around them is kept.
  const std::string evil = "Eve\x1b]0;owned\x07 \x7f\x01z";
  const std::string safe = "Eve?]0;owned? ??z";
  struct Case {
    const char* name;
    const char* dropName;
    const char* bbsType;
    std::string content;
  };
  std::vector<std::string> doorSys(21);
  doorSys[0] = "COM1:";
  doorSys[9] = evil;
  std::vector<std::string> callInfo(30);
  callInfo[0] = evil;
  callInfo[28] = "COM1";
  const Case cases[] = {
      {"DOOR.SYS line 10", "DOOR.SYS", "2", JoinLines(doorSys, "\r\n")},
      {"CALLINFO.BBS line 1", "CALLINFO.BBS", "1", JoinLines(callInfo, "\r\n")},
      {"DOOR32.SYS line 6", "DOOR32.SYS", "2", JoinLines(Door32("2", "7", evil), "\r\n")},
      {"DOOR32.SYS line 7", "DOOR32.SYS", "2",
       JoinLines({"2", "7", "2400", "BBS", "1", "", evil, "30", "45", "1", "3"}, "\r\n")},
  };
  for (const Case& c : cases) {
    NodeInstallation setup;
    Configure(setup, c.dropName, c.bbsType);
    setup.dir.Write(std::string("node1/") + c.dropName, c.content);
    DoorHarness h;
    Opened opened;
    door::Startup(h.door, setup.ConfigPath(), Recording(opened, h.clock));
    EXPECT_EQ(h.door.info.CallerName, safe) << c.name;
    // The cleaned name also replaces DropLines[10], so anything reading the slots sees no control
    // bytes either.
    EXPECT_EQ(h.door.info.DropLines[10], safe) << c.name;
  }
}

TEST(NodeNumber, OnlyPlainNumbers) {
  EXPECT_EQ(door::NodeNumber(" 12 "), "12");
  EXPECT_EQ(door::NodeNumber("007"), "007");
  // Blanks are trimmed and leading zeros kept, but empty text, letters, signs, paths, inner blanks
  // and a ten-digit number all give empty text.
  for (const char* text : {"", "  ", "1a", "-3", "../1", "1 2", "1234567890"}) {
    EXPECT_EQ(door::NodeNumber(text), "") << text;
  }
}

}  // namespace
