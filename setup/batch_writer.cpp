/*
 * Builds the batch file name from the answers, shows the creating screen, writes the file and
 * waits for a key.
 */
#include "setup/batch_writer.hpp"

#include "setup/batch_file.hpp"
#include "setup/file_output.hpp"
#include "setup/setup_screens.hpp"

namespace setup {

void WriteBatch(SetupConsole& console, const BatchAnswers& answers) {
  const std::string name = BatchFileName(answers);
  CreatingScreen(console, 31, name);
  WriteOutputFile(console, name, BatchFileText(answers));
  PressAnyKey(console);
}

}  // namespace setup
