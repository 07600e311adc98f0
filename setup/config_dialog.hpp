#pragma once
#include "setup/config_answers.hpp"
#include "setup/setup_console.hpp"

namespace setup {

// The choice screen: asks until 1, 2 or 3 is answered.
BbsKind AskBbsKind(SetupConsole& console);
// The BBS details, shown for review and asked again until the sysop confirms them.
ConfigAnswers AskBbsInfo(SetupConsole& console, BbsKind kind);

}  // namespace setup
