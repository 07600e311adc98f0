#pragma once
#include <filesystem>

#include "support/temp_dir.hpp"

namespace scores_test {

// A fresh directory that is the current one while the object lives: the door's files are
// looked up there.
struct TempCurrentDirectory {
  testsupport::TempDir dir;
  testsupport::ChangeDirectory here{dir.Path()};
  const std::filesystem::path& Path() const { return dir.Path(); }
};

}  // namespace scores_test
