#pragma once
#include "setup/batch_answers.hpp"
#include "setup/setup_console.hpp"

namespace setup {

// Tells the sysop where the two files go, shows the closing screen and waits for a last key.
void ShowCompletion(SetupConsole& console, const BatchAnswers& answers);

}  // namespace setup
