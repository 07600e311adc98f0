#include "setup/batch_writer.hpp"

#include "setup/batch_file.hpp"
#include "setup/file_output.hpp"
#include "setup/setup_screens.hpp"

namespace setup {

void WriteBatch(SetupConsole& console, const BatchAnswers& answers) {
  const std::string name = BatchFileName(answers);
  console.ClearScreen();
  console.WriteAt(10, 31, kBright, "CREATING", Ending::SameLine);
  console.WriteAt(10, 40, kAnswer, name);
  console.WriteAt(12, 32, kLabel, "One moment please");
  console.Present();
  WriteOutputFile(console, name, BatchFileText(answers));
  PressAnyKey(console);
}

}  // namespace setup
