/*
 * Writes the setup's output files: each writer runs its work through Attempt, which turns a
 * platform::FileError or filesystem_error into a reason text, and ReportFailure shows it centred
 * on row 14, waits for a key and throws SetupAborted. Other exceptions pass through unchanged.
 */
#include "setup/file_output.hpp"

#include <filesystem>
#include <functional>
#include <system_error>

#include "common/text_format.hpp"
#include "platform/dos_files.hpp"
#include "setup/setup_screens.hpp"

namespace setup {

namespace {

constexpr int kFailureRow = 14;

[[noreturn]] void ReportFailure(SetupConsole& console, std::string_view dosName, const std::string& reason) {
  const std::string message = "Cannot write " + std::string(dosName) + ": " + reason;
  console.WriteAt(kFailureRow, 1, kChoiceNumber, common::CenterText(message));
  PressAnyKey(console);
  throw SetupAborted(message);
}

void Attempt(SetupConsole& console, std::string_view dosName, const std::function<void()>& work) {
  std::string reason;
  try {
    work();
    return;
  } catch (const platform::FileError& failure) {
    // failure.error is read as a generic error number and worded by the standard library.
    reason = std::generic_category().message(failure.error);
  } catch (const std::filesystem::filesystem_error& failure) {
    reason = failure.code().message();
  }
  ReportFailure(console, dosName, reason);
}

}  // namespace

void WriteOutputFile(SetupConsole& console, std::string_view dosName, std::string_view content) {
  Attempt(console, dosName, [&] { platform::ReplaceFile(platform::ResolveDosName(dosName), content); });
}

void CreateFileIfMissing(SetupConsole& console, std::string_view dosName, std::string_view content) {
  Attempt(console, dosName, [&] {
    const std::filesystem::path path = platform::ResolveDosName(dosName);
    // An existing file is left untouched, whatever it holds.
    if (!std::filesystem::exists(path)) platform::ReplaceFile(path, content);
  });
}

}  // namespace setup
