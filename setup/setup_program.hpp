#pragma once
#include "setup/setup_console.hpp"

namespace setup {

// The whole setup from the opening screen to the closing screen. Returns the exit status:
// 0 when both files were written, non-zero when one could not be. Throws KeyboardGone.
int RunSetup(SetupConsole& console);

}  // namespace setup
