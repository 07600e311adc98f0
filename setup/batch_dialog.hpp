#pragma once
#include "setup/batch_answers.hpp"
#include "setup/config_answers.hpp"
#include "setup/setup_console.hpp"

namespace setup {

// The batch-file questions, shown for review and asked again until the sysop confirms them.
BatchAnswers AskBatch(SetupConsole& console, BbsKind kind);

}  // namespace setup
