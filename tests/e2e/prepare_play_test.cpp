// scripts/prepare-play, which `make play` runs before starting the door.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <set>
#include <string>

#include "e2e/tmux_session.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the script on the directory and returns its exit status. The first test shows the directory
// need not exist beforehand.
int Prepare(const fs::path& dir) { return e2e_test::PreparePlay(dir.string()); }

// Reads a file from the source tree's data folder as raw bytes. The result is empty if the file is
// missing.
std::string SourceFile(const std::string& name) {
  std::ifstream in(fs::path(PIPTUM_SOURCE_DIR) / "data" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

TEST(PreparePlay, FreshDirectoryGetsTheInstructionsAndAnEmptyScoreFileOnly) {
  testsupport::TempDir temp;
  ASSERT_EQ(Prepare(temp / "play"), 0);
  EXPECT_EQ(Names(temp / "play"), (std::set<std::string>{"PIPTUM.SCO", "PIPTUM.TXT"}));
  EXPECT_EQ(temp.Read("play/PIPTUM.SCO"), "\"\",0\r\n");
  EXPECT_EQ(temp.Read("play/PIPTUM.TXT"), SourceFile("PIPTUM.TXT"));
}

// An existing score file is kept byte for byte, whether its name is in upper or lower case. No
// second, upper-case file is created beside a lower-case one.
TEST(PreparePlay, RunningAgainKeepsTheScoresWhateverTheirNamesCase) {
  for (const char* name : {"PIPTUM.SCO", "piptum.sco"}) {
    testsupport::TempDir temp;
    const std::string scores = "\"\",0\r\n\"SysOp\",1450,1,\"12-10-1993\"\r\n";
    temp.Write(std::string("play/") + name, scores);
    ASSERT_EQ(Prepare(temp / "play"), 0);
    EXPECT_EQ(temp.Read(std::string("play/") + name), scores) << name;
    EXPECT_EQ(Names(temp / "play"), (std::set<std::string>{name, "PIPTUM.TXT"})) << name;
  }
}

// Each line must end in CR LF and hold at most 79 characters before the CR. The file may have at
// most 60 lines, all printable ASCII.
TEST(PreparePlay, InstructionsAreShortCrLfTextThatFitsTheScreen) {
  const std::string text = SourceFile("PIPTUM.TXT");
  ASSERT_FALSE(text.empty());
  ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
  int lines = 0;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    ++lines;
    // Guarantees that end - 1 is inside the current line, so an empty line fails here instead of
    // reading the previous LF.
    ASSERT_GT(end, start);
    EXPECT_EQ(text[end - 1], '\r') << "line " << lines;
    EXPECT_LE(end - 1 - start, 79u) << "line " << lines;
  }
  // start equals the size only if nothing follows the last LF.
  EXPECT_EQ(start, text.size());
  EXPECT_LE(lines, 60);
  for (unsigned char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127)) << int(c);
}

}  // namespace
