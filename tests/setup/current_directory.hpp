#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace setup_test {

// A fresh temporary directory made the current one for the life of the object.
class TemporaryCurrentDirectory {
 public:
  TemporaryCurrentDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pipsetup-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~TemporaryCurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryCurrentDirectory(const TemporaryCurrentDirectory&) = delete;
  TemporaryCurrentDirectory& operator=(const TemporaryCurrentDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Names of everything in the directory, hidden files included.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.insert(entry.path().filename());
    return names;
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace setup_test
