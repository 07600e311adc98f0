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

}  // namespace door
