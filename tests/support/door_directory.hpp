#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace testsupport {

// What a BBS node leaves for one call: a door directory with PIPTUM.CFG, the caller's DOOR.SYS,
// an empty month's PIPTUM.SCO and the instructions, ready for the built door.
struct DoorDirectory {
  struct Caller {
    std::string name = "Jane Caller";
    std::string port = "COM1:";
    std::string minutes = "60";
    std::string graphics = "GR";
    std::string pageLength = "";
  };

  TempDir dir;

  explicit DoorDirectory(const Caller& caller) : DoorDirectory(caller, "Test BBS") {}
  DoorDirectory() : DoorDirectory(Caller{}) {}
  DoorDirectory(const Caller& caller, const std::string& bbsName) {
    const std::string base = dir.Path().string();
    dir.Write("PIPTUM.CFG", CrLf({"2", bbsName, "Sys", "Op", base + "/node1/DOOR.SYS", "NO", base + "/BULL.SCR",
                                 base + "/BULL.BBS", ""}));
    std::vector<std::string> lines(21);
    lines[0] = caller.port;
    lines[1] = "2400";
    lines[2] = "8";
    lines[9] = caller.name;
    lines[18] = caller.minutes;
    lines[19] = caller.graphics;
    lines[20] = caller.pageLength;
    std::string doorSys;
    for (const std::string& line : lines) doorSys += line + "\r\n";
    dir.Write("node1/DOOR.SYS", doorSys);
    dir.Write("PIPTUM.SCO", "\"\",0\r\n");
    dir.Write("PIPTUM.TXT", CrLf({"Pipstumblers instructions", "Take away tiles that add up to the dice."}));
  }

  std::string Path() const { return dir.Path().string(); }
  std::string ConfigPath() const { return (dir / "PIPTUM.CFG").string(); }
  std::string Read(const std::string& name) const { return dir.Read(name); }
};

// Today's date as the door writes it: "MM-DD-YYYY".
inline std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

}  // namespace testsupport
