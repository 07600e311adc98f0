#pragma once
#include <string>
#include <string_view>

#include "setup/batch_answers.hpp"
#include "setup/config_answers.hpp"

namespace setup {

// Y gives DOOR, N gives LIVE (any letter case); any other answer is the prefix itself.
std::string BatchPrefix(std::string_view answer);
// CAT for Wildcat 1.xx/2.xx, nothing for Wildcat 3.xx; other BBS kinds are asked.
std::string KnownBbsCommand(BbsKind kind);
// Prefix, door number and ".BAT", e.g. DOOR5.BAT.
std::string BatchFileName(const BatchAnswers& answers);
// Drive upper-cased, ":", a backslash, directory upper-cased.
std::string DrivePath(std::string_view drive, std::string_view directory);
// The whole batch file: seven lines ended by CR LF.
std::string BatchFileText(const BatchAnswers& answers);

}  // namespace setup
