// scripts/install, which `make install` and `make uninstall` run, driven with this build's programs
// into a DESTDIR: the installed tree, the installed door answering a caller from a door directory
// made of the installed files, an uninstall that takes back exactly its own files, and the
// installed manual pages as man renders them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/door_directory.hpp"
#include "support/pty_process.hpp"
#include "support/temp_dir.hpp"
#include "support/vterm_screen.hpp"

namespace {

namespace fs = std::filesystem;

// Seconds allowed for the installed door's prompt and exit.
constexpr double kPatience = 15;
// Root of the source tree, fixed at build time; the script and the expected data files come from
// it.
const fs::path kSourceDir = PIPTUM_SOURCE_DIR;

// status stays -1 when the shell could not start or the command did not exit normally.
struct Result {
  int status = -1;
  std::string output;
};

// Runs a command through the shell; the output is whatever the command's own redirections send
// to standard output.
Result Shell(const std::string& command) {
  Result result;
  // popen captures only standard output; callers add 2>&1 to see messages.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  // A command ended by a signal reports -1 rather than a code.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Wraps text in single quotes for the shell, each embedded quote becoming '\'' so "it's" becomes
// 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The script as the Makefile runs it, with PREFIX=/usr; its messages are folded into the output.
Result RunInstall(const fs::path& destdir, const std::string& action, const std::string& buildDir = "") {
  // DESTDIR and PREFIX are set for the script alone, followed by the action and, for an install,
  // the build directory.
  std::string command = "DESTDIR=" + Quoted(destdir) + " PREFIX=/usr " + Quoted(kSourceDir / "scripts/install") +
                        " " + action;
  if (!buildDir.empty()) command += " " + Quoted(buildDir);
  return Shell(command + " 2>&1");
}

// The directory the door was built in; the install reads both programs from it.
const std::string kBuildDir = fs::path(PIPTUM_BINARY).parent_path();

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Everything under `root` that is not a directory, as paths relative to it.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  // A tree that does not exist counts as empty, as after an uninstall that removed it all.
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Directories are left out, so empty directories left behind do not count.
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

mode_t Permissions(const fs::path& file) {
  struct stat status {};
  // 0 for a missing file, which never matches an expected mode.
  if (::stat(file.c_str(), &status) != 0) return 0;
  // Keeps the permission, setuid, setgid and sticky bits and drops the file type.
  return status.st_mode & 07777;
}

struct InstalledFile {
  std::string path;  // under DESTDIR
  fs::path source;
  mode_t mode;
};

// Every file an install must create, with its source and mode; the install test requires exactly
// these.
const std::vector<InstalledFile> kInstalled = {
    {"usr/bin/piptum", PIPTUM_BINARY, 0755},
    {"usr/bin/pipsetup", PIPSETUP_BINARY, 0755},
    {"usr/share/piptum/PIPTUM.TXT", kSourceDir / "data/PIPTUM.TXT", 0644},
    {"usr/share/piptum/PIPTUM.SCO", kSourceDir / "data/PIPTUM.SCO", 0644},
    {"usr/share/man/man6/piptum.6", kSourceDir / "man/piptum.6", 0644},
    {"usr/share/man/man8/pipsetup.8", kSourceDir / "man/pipsetup.8", 0644},
};

std::set<std::string> InstalledPaths() {
  std::set<std::string> paths;
  for (const InstalledFile& file : kInstalled) paths.insert(file.path);
  return paths;
}

TEST(Install, PutsTheProgramsSharedFilesAndPagesUnderDestdirAndPrefix) {
  testsupport::TempDir temp;
  const fs::path dest = temp / "dest";
  const Result result = RunInstall(dest, "install", kBuildDir);
  ASSERT_EQ(result.status, 0) << result.output;

  // Set equality: any extra or missing file fails.
  EXPECT_EQ(FilesUnder(dest), InstalledPaths());
  for (const InstalledFile& file : kInstalled) {
    EXPECT_EQ(Permissions(dest / file.path), file.mode) << file.path;
    // The installed bytes must equal the source's.
    EXPECT_TRUE(FileBytes(dest / file.path) == FileBytes(file.source)) << file.path << " differs from " << file.source;
  }
}

TEST(Install, InstalledDoorGreetsACallerFromADoorDirectoryOfTheInstalledFilesAndHangsUpCleanly) {
  testsupport::TempDir temp;
  const fs::path dest = temp / "dest";
  const Result result = RunInstall(dest, "install", kBuildDir);
  ASSERT_EQ(result.status, 0) << result.output;

  testsupport::DoorDirectory dir;
  // The door directory gets the installed instructions and score table in place of its own.
  for (const char* name : {"PIPTUM.TXT", "PIPTUM.SCO"}) {
    fs::copy_file(dest / "usr/share/piptum" / name, dir.dir / name, fs::copy_options::overwrite_existing);
  }
  const std::string scoresBefore = dir.Read("PIPTUM.SCO");

  testsupport::PtyProcess door({(dest / "usr/bin/piptum").string(), "--stdio", dir.ConfigPath()}, dir.Path());
  ASSERT_TRUE(door.ReadUntil("] to continue...", kPatience)) << door.Transcript();
  testsupport::VtermScreen screen;
  screen.Feed(door.Transcript());
  // The title on the first screen shows the installed door started and drew it.
  EXPECT_EQ(screen.TextAt(18, 21, 41), "Vostrel Systems International Presents...") << screen.Text();
  EXPECT_EQ(screen.TextAt(22, 5, 28), "Press [ENTER] to continue...") << screen.Text();

  // Hangs up at the first prompt; the door must end with status 0, leave the score table as it was
  // and write no error log.
  door.CloseMaster();
  const auto status = door.WaitExit(kPatience);
  ASSERT_TRUE(status.has_value()) << "the door did not end after the hang-up";
  EXPECT_FALSE(status->signalled) << "signal " << status->code;
  EXPECT_EQ(status->code, 0) << dir.Read("DPERR.LOG");
  EXPECT_EQ(dir.Read("PIPTUM.SCO"), scoresBefore);
  EXPECT_FALSE(fs::exists(dir.dir / "DPERR.LOG")) << dir.Read("DPERR.LOG");
}

TEST(Install, UninstallRemovesExactlyWhatWasInstalled) {
  struct Case {
    const char* what;
    std::vector<std::string> foreignFiles;  // put in the tree by others before the install
  };
  // One case with only our files, one where other packages' files live beside them, one of them in
  // our share directory.
  const std::vector<Case> cases = {
      {"a tree of ours alone", {}},
      {"a tree shared with other packages",
       {"usr/bin/other", "usr/share/man/man6/other.6", "usr/share/piptum/LOCAL.NOTES"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir temp;
    const fs::path dest = temp / "dest";
    // Foreign files are written before the install, so the uninstall must tell them apart from
    // ours.
    for (const std::string& file : c.foreignFiles) temp.Write("dest/" + file, "not ours\n");

    Result result = RunInstall(dest, "install", kBuildDir);
    ASSERT_EQ(result.status, 0) << result.output;
    // Uninstall takes no build directory.
    result = RunInstall(dest, "uninstall");
    ASSERT_EQ(result.status, 0) << result.output;

    const std::set<std::string> left = FilesUnder(dest);
    // What remains must be exactly the foreign files, their contents untouched.
    EXPECT_EQ(left, std::set<std::string>(c.foreignFiles.begin(), c.foreignFiles.end()));
    for (const std::string& file : c.foreignFiles) EXPECT_EQ(temp.Read("dest/" + file), "not ours\n") << file;
    // Our directory goes with our files, unless something else still lives in it.
    EXPECT_EQ(fs::exists(dest / "usr/share/piptum"), left.count("usr/share/piptum/LOCAL.NOTES") == 1);

    // A second uninstall finds nothing to do and is no failure.
    result = RunInstall(dest, "uninstall");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(FilesUnder(dest), left);
  }
}

TEST(Install, ABuildWithoutItsProgramsInstallsNothing) {
  testsupport::TempDir temp;
  const fs::path dest = temp / "dest";
  temp.Write("build/piptum", "");  // present but neither built nor executable; pipsetup missing
  const Result result = RunInstall(dest, "install", (temp / "build").string());
  // The script must refuse, say the programs are not built, and put nothing under DESTDIR.
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.output.find("not built"), std::string::npos) << result.output;
  EXPECT_TRUE(FilesUnder(dest).empty());
}

// command -v succeeds only when man is found on the PATH.
bool ManAvailable() { return Shell("command -v man >/dev/null 2>&1").status == 0; }

class InstalledPages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipped without man; a failed install fails the test during set-up.
    if (!ManAvailable()) GTEST_SKIP() << "man is not installed (scripts/install-deps installs man-db)";
    const Result result = RunInstall(temp_ / "dest", "install", kBuildDir);
    ASSERT_EQ(result.status, 0) << result.output;
  }
  // Path of an installed file under this fixture's DESTDIR.
  fs::path Page(const std::string& path) const { return temp_ / "dest" / path; }

  testsupport::TempDir temp_;
};

const std::vector<std::string> kPages = {"usr/share/man/man6/piptum.6", "usr/share/man/man8/pipsetup.8"};

TEST_F(InstalledPages, RenderWithoutWarningsInAsciiAndUtf8Locales) {
  for (const std::string& page : kPages) {
    for (const char* locale : {"C", "C.UTF-8"}) {
      SCOPED_TRACE(page + " in " + locale);
      // Only the warnings reach the pipe: the page itself goes to /dev/null.
      const Result result = Shell(std::string("LC_ALL=") + locale + " MANWIDTH=80 man --warnings -l " +
                                  Quoted(Page(page)) + " 2>&1 >/dev/null");
      // man must succeed and print no warning in either locale.
      EXPECT_EQ(result.status, 0) << result.output;
      EXPECT_EQ(result.output, "");
    }
  }
}

// The page as a reader sees it, with every run of blanks and line ends made one space.
std::string RenderedWords(const fs::path& page) {
  // A very wide MANWIDTH keeps lines from wrapping, so phrases stay whole; warnings are dropped.
  const Result result = Shell("LC_ALL=C MANWIDTH=1000 man -l " + Quoted(page) + " 2>/dev/null");
  std::string words;
  for (const char c : result.output) {
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    // Leading blanks are dropped and each run of blanks becomes one space, so "NAME\n       piptum
    // -" becomes "NAME piptum -".
    if (!blank) words += c;
    else if (!words.empty() && words.back() != ' ') words += ' ';
  }
  return words;
}

TEST_F(InstalledPages, DescribeEveryOptionFileStatusAndSignal) {
  struct Expectation {
    std::string page;
    std::vector<std::string> phrases;
  };
  // Each page, once rendered, must contain every listed phrase: section headings, options, files,
  // exit statuses and signals.
  const std::vector<Expectation> expectations = {
      {"usr/share/man/man6/piptum.6",
       {"NAME piptum -", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT", "EXIT STATUS", "SIGNALS",
        "EXAMPLES", "SEE ALSO pipsetup(8)",
        "piptum [--stdio | --port DEVICE | --socket FD [--raw]] [--dropfile PATH] [--node N] [--utf8] CONFIGFILE",
        "piptum LOCAL", "piptum --monitor [DOORDIR]", "--stdio The caller", "--port DEVICE", "--socket FD",
        "--raw On a socket", "--dropfile PATH", "--node N", "--utf8 For a caller", "--monitor [DOORDIR] The sysop",
        "PIPTUM.CFG", "DOOR.SYS", "CALLINFO.BBS", "DOOR32.SYS", "PIPTUM.SCO", "PIPTUM.TXT", "DPERR.LOG", ".piptum",
        "LINES", "0 Every ordinary way out", "1 A run-time failure", "2 A malformed command line", "SIGHUP",
        "SIGTERM", "SIGWINCH", "SIGPIPE", "F7", "F8", "F10", "Ctrl+]", "0700", "0600"}},
      {"usr/share/man/man8/pipsetup.8",
       {"NAME pipsetup -", "SYNOPSIS pipsetup", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT", "EXIT STATUS",
        "SIGNALS", "EXAMPLES", "SEE ALSO piptum(6)", "PIPTUM.CFG", "DOORnn.BAT", "LIVEnn.BAT", "PIPTUM.SCO",
        "0 The files were written", "1 A file could not be written", "2 The keyboard input ended", "130"}},
  };
  for (const Expectation& expectation : expectations) {
    const std::string words = RenderedWords(Page(expectation.page));
    // An empty render means man failed or the page is missing, so its phrases are not checked.
    ASSERT_FALSE(words.empty()) << expectation.page << " did not render";
    for (const std::string& phrase : expectation.phrases) {
      EXPECT_NE(words.find(phrase), std::string::npos) << expectation.page << " lacks \"" << phrase << "\"";
    }
  }
}

}  // namespace
