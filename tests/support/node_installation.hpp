#pragma once
#include <string>
#include <vector>

#include "common/text_format.hpp"
#include "support/temp_dir.hpp"

namespace testsupport {

// The lines, each ended by `end` (CR LF, or a bare LF as some Linux BBSes write).
inline std::string JoinLines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

// A door directory for start-up tests: config() gives a PIPTUM.CFG naming a drop file in the node
// directory NODE1, in DOS form (upper case, backslashes), for the test to write as piptum.cfg.
struct NodeInstallation {
  TempDir dir;
  std::string config(const std::string& dropName, const std::string& lockedSpeed, const std::string& type = "2") {
    const std::string dosDir = common::UpperCase(dir.Path().string());
    return CrLf({type, "Test BBS", "Sys", "Op", dosDir + "\\NODE1\\" + dropName, lockedSpeed, "", "", ""});
  }
  std::string ConfigPath() const { return (dir / "piptum.cfg").string(); }
};

}  // namespace testsupport
