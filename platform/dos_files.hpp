#pragma once
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// DOS file names and share modes on a Linux file system.
namespace platform {

// A file operation failed; `error` is the errno value behind it, what() includes its text.
struct FileError : std::runtime_error {
  FileError(int error, const std::string& path, const std::string& what);
  int error;
  std::string path;
};

// Finds the file a DOS name means: backslashes or slashes, an optional drive letter, any letter
// case. Each existing component is matched case-insensitively (an exact match wins); a component
// that does not exist keeps its name as written, so a new file is created under that name.
// A leading separator (after any drive letter) starts at the root, anything else at `base`, so
// "C:FOO.TXT" is relative. "." and ".." are kept. An empty name gives an empty path.
std::filesystem::path ResolveDosName(std::string_view name, const std::filesystem::path& base);
std::filesystem::path ResolveDosName(std::string_view name);

// DOS share modes, held as open file description locks for as long as a file is open.
enum class Share { DenyNone, DenyWrite, DenyReadWrite };

// Splits text into lines ended by CR LF or a bare LF; a last line without an end still counts.
std::vector<std::string> SplitLines(std::string_view text);

// Reads a whole file under the share mode. A lock held by another process is waited for up to
// `waitSeconds` (tried again every 50 ms), then the open fails with EACCES. DenyReadWrite needs
// write access to the file, as its lock can only be taken through a descriptor open for writing.
std::string ReadWholeFile(const std::filesystem::path& path, Share share = Share::DenyNone, double waitSeconds = 0);
std::vector<std::string> ReadLines(const std::filesystem::path& path, Share share = Share::DenyNone,
                                   double waitSeconds = 0);

// Replaces the file's contents so that no reader ever sees half of it: the new text goes to a
// temporary file in the same directory, is flushed and renamed over the old one, all under an
// exclusive lock. A failure leaves the old file whole and no temporary file behind.
void ReplaceFile(const std::filesystem::path& path, std::string_view content, double waitSeconds = 0);

// Read-modify-write of a file that must already exist: under the exclusive lock, `change` gets
// the current contents and returns the new ones, which replace the file as ReplaceFile does.
// Concurrent updates from other processes are serialised, none is lost.
void UpdateFile(const std::filesystem::path& path, const std::function<std::string(const std::string&)>& change,
                double waitSeconds = 0);

// Appends to a file, creating it when missing.
void AppendToFile(const std::filesystem::path& path, std::string_view content);

}  // namespace platform
