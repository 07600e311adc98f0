#pragma once
#include "setup/config_answers.hpp"
#include "setup/setup_console.hpp"

namespace setup {

inline constexpr std::string_view kScoreFileName = "PIPTUM.SCO";
// A score file with no players and no high scorer of last month, for the door's first call.
inline constexpr std::string_view kEmptyScoreFile = "\"\",0\r\n";

// Writes PIPTUM.CFG (and an empty PIPTUM.SCO where there is none), then waits for a key.
// Throws SetupAborted when a file cannot be written.
void WriteConfig(SetupConsole& console, const ConfigAnswers& answers);

}  // namespace setup
