#pragma once
#include <array>
#include <string>
#include <vector>

#include "door/framework/door.hpp"

// The configuration file and the BBS's drop files, as the door reads them.
namespace door {

inline constexpr std::size_t kDropSlots = 80;

// Reads a text file named in DOS form (any case, backslashes, drive letter), CR LF or LF ends.
// Failures become the door's failure numbers (53 missing, 64 bad name, 70 denied, ...).
std::vector<std::string> ReadDoorFile(const std::string& dosName);

// Maps a file error number (errno) to the door's failure number.
int FailureNumberForFileError(int error);

// The drop file's lines into slots 1-80; lines past the 80th are ignored.
std::array<std::string, 81> DropSlots(const std::vector<std::string>& lines);

// Rebuilds the slots the door uses from a CALLINFO.BBS read into slots 1-80.
void TranslateCallInfo(std::array<std::string, 81>& slots);

enum class DropKind { DoorSys, CallInfo, Door32 };

// DOOR32.SYS by the file's own name (any case); otherwise CALLINFO.BBS for BBS type "1".
DropKind DropKindFor(const std::string& dosName, const std::string& bbsType);

// What a DOOR32.SYS tells beside the slots: how the BBS hands over the caller's line.
struct Door32Line {
  int commType = 0;    // 0 local, 1 serial, 2 telnet
  std::string handle;  // the descriptor the BBS left open, as written
};

// The DOOR.SYS slots a DOOR32.SYS stands for: 1 the port ("COM0:" for a local user), 2 the
// speed, 3 "8", 4 the node number, 10 the real name or else the alias, 19 minutes left, 20 "GR" or
// "NG", 21 the page length from `pageLines` (the LINES variable) when it is a number, else "24".
std::array<std::string, 81> Door32Slots(const std::vector<std::string>& lines, const std::string& pageLines,
                                        Door32Line& line);

// A name from a drop file with every control character (0-31, 127) as "?": a caller's name goes
// into the score file and bulletins, and on to other callers' terminals.
std::string SafeName(std::string_view name);

// A node number as the door uses it (for its monitor's socket name): plain digits, or nothing.
std::string NodeNumber(std::string_view text);

}  // namespace door
