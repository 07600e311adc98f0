#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "setup/setup_console.hpp"

namespace setup {

// A file could not be written; the sysop has been told and has pressed a key.
struct SetupAborted : std::runtime_error {
  explicit SetupAborted(const std::string& what) : std::runtime_error(what) {}
};

// Replaces the file of that DOS name in the current directory whole, or not at all. A failure
// is shown with the file's name and the system's reason; after a key press SetupAborted is thrown.
void WriteOutputFile(SetupConsole& console, std::string_view dosName, std::string_view content);

// Writes the file only when no file of that name (in any letter case) exists yet.
void CreateFileIfMissing(SetupConsole& console, std::string_view dosName, std::string_view content);

}  // namespace setup
