/*
 * Writes the config file, then the empty score file only where none exists, so running setup again
 * keeps the scores already recorded, and waits for a key.
 */
#include "setup/config_writer.hpp"

#include "setup/config_file.hpp"
#include "setup/file_output.hpp"
#include "setup/setup_screens.hpp"

namespace setup {

void WriteConfig(SetupConsole& console, const ConfigAnswers& answers) {
  CreatingScreen(console, 32, kConfigFileName);
  WriteOutputFile(console, kConfigFileName, ConfigFileText(answers));
  CreateFileIfMissing(console, kScoreFileName, kEmptyScoreFile);
  PressAnyKey(console);
}

}  // namespace setup
