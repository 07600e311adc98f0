#pragma once
#include "setup/batch_answers.hpp"
#include "setup/setup_console.hpp"

namespace setup {

// Writes the batch file, then waits for a key. Throws SetupAborted when it cannot be written.
void WriteBatch(SetupConsole& console, const BatchAnswers& answers);

}  // namespace setup
