#include "setup/config_writer.hpp"

#include "setup/config_file.hpp"
#include "setup/file_output.hpp"
#include "setup/setup_screens.hpp"

namespace setup {

void WriteConfig(SetupConsole& console, const ConfigAnswers& answers) {
  console.ClearScreen();
  console.WriteAt(10, 32, kBright, "CREATING", Ending::SameLine);
  console.WriteAt(10, 41, kAnswer, kConfigFileName);
  console.WriteAt(12, 32, kLabel, "One moment please");
  console.Present();
  WriteOutputFile(console, kConfigFileName, ConfigFileText(answers));
  CreateFileIfMissing(console, kScoreFileName, kEmptyScoreFile);
  PressAnyKey(console);
}

}  // namespace setup
