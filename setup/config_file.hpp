#pragma once
#include <string>
#include <string_view>

#include "setup/config_answers.hpp"

namespace setup {

inline constexpr std::string_view kConfigFileName = "PIPTUM.CFG";

// "1" for Wildcat 1.xx/2.xx, "2" for every other kind.
std::string TypeDigit(BbsKind kind);
// The drop file the BBS writes: CALLINFO.BBS or DOOR.SYS.
std::string DropFileName(BbsKind kind);
// The drop file's directory upper-cased, a backslash and its name.
std::string DropFilePath(const ConfigAnswers& answers);
// The bulletin directory upper-cased, a backslash, the bulletin name upper-cased and the extension.
std::string BulletinPath(const ConfigAnswers& answers, std::string_view extension);
// The whole of PIPTUM.CFG: nine lines ended by CR LF, the last one empty.
std::string ConfigFileText(const ConfigAnswers& answers);

}  // namespace setup
