/*
 * Runs every setup step in order, writing the configuration before the batch questions are asked,
 * and turns SetupAborted into exit status 1.
 */
#include "setup/setup_program.hpp"

#include "setup/batch_dialog.hpp"
#include "setup/batch_writer.hpp"
#include "setup/completion.hpp"
#include "setup/config_dialog.hpp"
#include "setup/config_writer.hpp"
#include "setup/file_output.hpp"
#include "setup/setup_screens.hpp"

namespace setup {

int RunSetup(SetupConsole& console) {
  try {
    SetupTitle(console);
    const BbsKind kind = AskBbsKind(console);
    WriteConfig(console, AskBbsInfo(console, kind));
    const BatchAnswers batch = AskBatch(console, kind);
    WriteBatch(console, batch);
    ShowCompletion(console, batch);
    return 0;
  } catch (const SetupAborted&) {
    return 1;
  }
}

}  // namespace setup
