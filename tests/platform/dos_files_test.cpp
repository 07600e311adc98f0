/*
 * Tests the DOS-style file layer: resolving DOS names against the files that exist, splitting
 * lines, reading whole files under a share mode, replacing and updating files in place, and
 * appending. Share modes are checked against Holder, a whole-file OFD lock taken on a separate
 * open, and against locks held by child processes, with timing bounds on how long a blocked call
 * waits before failing with EACCES. Replace and update tests check contents, mode bits, links and
 * the directory listing, so no temporary file is left behind, including after a full disk, a
 * read-only directory, a thrown change or a killed process.
 */
#include "support/child_process.hpp"
#include "platform/dos_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using testsupport::StartChild;
using testsupport::WaitChild;
using testsupport::RunInChild;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X's in place, which is why the string's own writable buffer is passed.
    std::string pattern = (fs::temp_directory_path() / "piptum-dos-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // Owner permissions are added back first, since a test makes the directory 0555 and remove_all
    // could not then delete inside it; the error_code keeps the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  // Binary mode writes "\r\n" byte for byte.
  std::ofstream(path, std::ios::binary) << content;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Listing the directory shows whether a replace or update left a stray file beside the target.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The errno of the FileError that `action` throws, or 0 when it throws none.
int ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FileError& error) {
    return error.error;
  }
  return 0;
}



// A whole-file lock of another open file description, as another node would hold it.
class Holder {
 public:
  // An OFD lock belongs to this open file description, so it conflicts with other locks on the
  // file even from the same process, letting a test hold a lock without a child; zero start and
  // length cover the whole file. The file must already exist.
  Holder(const fs::path& path, short type) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (fd_ < 0 || ::fcntl(fd_, F_OFD_SETLK, &lock) != 0) throw std::runtime_error("cannot hold lock");
  }
  ~Holder() { Release(); }
  // Can run more than once; it is called from another thread before the destructor runs again.
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The file in DOS form: drive letter, backslashes, upper case.
std::string DosForm(const fs::path& path) {
  // For /tmp/x/node1/door.sys this gives C:\TMP\X\NODE1\DOOR.SYS.
  std::string text = "C:" + path.string();
  for (char& c : text) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// ---- names ----

class DosFilesNames : public ::testing::Test {
 protected:
  void SetUp() override {
    // both/A and both/a differ only in case, as do order/aB and order/Ab, so the cases can show
    // which of several case-insensitive matches is picked.
    for (const char* file : {"piptum.sco", "bbs/door.sys", "node1/door.sys", "Mixed/Sub/File.Txt", "both/A",
                             "both/a", "order/aB", "order/Ab"}) {
      WriteFile(dir_.path() / file, "x");
    }
  }
  TempDir dir_;
};

TEST_F(DosFilesNames, ResolvesRelativeNamesAgainstWhatExists) {
  struct Case {
    const char* name;
    const char* expected;
  };
  // Existing parts take their real spelling; a part that does not exist keeps the given spelling,
  // as NEW.TXT and New show; . and .. stay as parts; doubled separators and a drive letter drop
  // out; for order, neither given spelling exists exactly and the expected answer is Ab.
  const Case cases[] = {
      {"PIPTUM.SCO", "piptum.sco"},
      {"Piptum.Sco", "piptum.sco"},
      {"piptum.sco", "piptum.sco"},
      {"BBS\\DOOR.SYS", "bbs/door.sys"},
      {"bbs/Door.Sys", "bbs/door.sys"},
      {"BBS\\\\DOOR.SYS", "bbs/door.sys"},
      {"C:BBS\\DOOR.SYS", "bbs/door.sys"},
      {"c:piptum.sco", "piptum.sco"},
      {"MIXED/sub\\FILE.TXT", "Mixed/Sub/File.Txt"},
      {"mixed\\SUB/", "Mixed/Sub"},
      {".\\BBS\\..\\NODE1\\DOOR.SYS", "./bbs/../node1/door.sys"},
      {"NEW.TXT", "NEW.TXT"},
      {"BBS\\New\\Door.Sys", "bbs/New/Door.Sys"},
      {"PIPTUM.SCO\\X", "piptum.sco/X"},
      {"BOTH\\A", "both/A"},
      {"both\\a", "both/a"},
      {"ORDER\\AB", "order/Ab"},
      {"order\\ab", "order/Ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveDosName(c.name, dir_.path()), dir_.path() / c.expected) << c.name;
  }
}

TEST_F(DosFilesNames, LeadingSeparatorStartsAtTheRoot) {
  const fs::path door = dir_.path() / "node1/door.sys";
  // A name that starts with a separator, here after C:, ignores the base, so an absent base
  // directory makes no difference.
  EXPECT_EQ(ResolveDosName(DosForm(door), "/nonexistent"), door);
  // substr(2) drops the drive letter so the name starts with a backslash.
  EXPECT_EQ(ResolveDosName(DosForm(door).substr(2), "/nonexistent"), door);
  std::string slashes = door.string();
  std::transform(slashes.begin(), slashes.end(), slashes.begin(), [](char c) { return std::toupper(c); });
  EXPECT_EQ(ResolveDosName(slashes, "/nonexistent"), door);
  // The base is "/", yet the absolute name still finds the existing bbs directory and keeps
  // NEW.TXT as given.
  EXPECT_EQ(ResolveDosName(DosForm(dir_.path() / "BBS") + "\\NEW.TXT", "/"), dir_.path() / "bbs/NEW.TXT");
}

TEST_F(DosFilesNames, WithoutBaseStartsInTheWorkingDirectory) {
  const fs::path previous = fs::current_path();
  // Changes the process's working directory and puts it back before any check.
  fs::current_path(dir_.path());
  const fs::path found = ResolveDosName("BBS\\DOOR.SYS");
  fs::current_path(previous);
  // equivalent compares the files, so a different spelling of the same directory still passes.
  EXPECT_TRUE(fs::equivalent(found, dir_.path() / "bbs/door.sys")) << found;
}

TEST_F(DosFilesNames, EmptyNameGivesEmptyPathThatCannotBeOpened) {
  EXPECT_TRUE(ResolveDosName("", dir_.path()).empty());
  // The empty path fails to open with ENOENT.
  EXPECT_EQ(ErrorOf([] { ReadWholeFile(ResolveDosName("")); }), ENOENT);
}

// ---- lines ----

TEST(DosFilesSplitLines, EndsLinesAtCrLfOrLf) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A lone CR stays inside its line; a final line ending adds no empty line; text after the last
  // ending is a line; "\r\n\n" is two empty lines.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\nb", {"a", "b"}},
      {"a\nb\r\nc", {"a", "b", "c"}},
      {"\n", {""}},
      {"\r\n\n", {"", ""}},
      {"a\rb\r\n", {"a\rb"}},
      {"a\r\r\n", {"a\r"}},
      {"end\r", {"end\r"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << testing::PrintToString(c.text);
}

// ---- reading ----

class DosFilesRead : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(DosFilesRead, ReadsLinesOfCrLfAndLfFiles) {
  WriteFile(dir_.path() / "dos.cfg", "2\r\nMY BBS\r\n\r\n");
  WriteFile(dir_.path() / "unix.cfg", "2\nMY BBS\n\n");
  const std::vector<std::string> expected = {"2", "MY BBS", ""};
  for (Share share : {Share::DenyNone, Share::DenyWrite, Share::DenyReadWrite}) {
    EXPECT_EQ(ReadLines(dir_.path() / "dos.cfg", share), expected);
    EXPECT_EQ(ReadLines(dir_.path() / "unix.cfg", share), expected);
  }
  EXPECT_EQ(ReadWholeFile(dir_.path() / "dos.cfg"), "2\r\nMY BBS\r\n\r\n");
}

TEST_F(DosFilesRead, ReadsFilesLargerThanOneBuffer) {
  std::string big;
  for (int i = 0; i < 30000; ++i) big += std::to_string(i) + "\r\n";
  WriteFile(dir_.path() / "big", big);
  EXPECT_EQ(ReadWholeFile(dir_.path() / "big", Share::DenyWrite), big);
  EXPECT_EQ(ReadLines(dir_.path() / "big").size(), 30000u);
}

TEST_F(DosFilesRead, MissingFileFailsWithItsErrnoAndPath) {
  const fs::path missing = dir_.path() / "PIPTUM.SCO";
  try {
    ReadWholeFile(missing, Share::DenyWrite);
    FAIL() << "read a missing file";
  } catch (const FileError& error) {
    EXPECT_EQ(error.error, ENOENT);
    EXPECT_EQ(error.path, missing.string());
    // what() carries both the system's text for ENOENT and the path.
    EXPECT_NE(std::string(error.what()).find(std::strerror(ENOENT)), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos) << error.what();
  }
  EXPECT_EQ(ErrorOf([&] { ReadLines(dir_.path() / "nodir/file"); }), ENOENT);
}

TEST_F(DosFilesRead, DirectoryFailsWithEisdir) {
  for (Share share : {Share::DenyNone, Share::DenyWrite}) {
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(dir_.path(), share); }), EISDIR);
  }
}

// ---- share locks ----

class DosFilesLock : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(file_, "table\r\n"); }
  TempDir dir_;
  fs::path file_ = dir_.path() / "PIPTUM.SCO";
};

TEST_F(DosFilesLock, ShareModesConflictAsDosDoes) {
  struct Case {
    short held;
    Share asked;
    bool opens;
  };
  // A held read lock blocks only DenyReadWrite; a held write lock blocks DenyWrite and
  // DenyReadWrite; DenyNone opens under either.
  const Case cases[] = {
      {F_RDLCK, Share::DenyNone, true},       {F_RDLCK, Share::DenyWrite, true},
      {F_RDLCK, Share::DenyReadWrite, false}, {F_WRLCK, Share::DenyNone, true},
      {F_WRLCK, Share::DenyWrite, false},     {F_WRLCK, Share::DenyReadWrite, false},
  };
  for (const Case& c : cases) {
    // The holder lives for one iteration, so each case starts with only its own lock held.
    Holder holder(file_, c.held);
    // A result of 0 also means the read returned the file's contents.
    const int error = ErrorOf([&] { EXPECT_EQ(ReadWholeFile(file_, c.asked), "table\r\n"); });
    EXPECT_EQ(error, c.opens ? 0 : EACCES) << "held " << c.held << " asked " << static_cast<int>(c.asked);
  }
}

TEST_F(DosFilesLock, LockOfAnotherProcessFailsAfterTheWait) {
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = StartChild([&] {
    ::close(release[1]);  // so that the parent's close ends the read below
    Holder holder(file_, F_WRLCK);
    char byte = 'x';
    if (::write(ready[1], &byte, 1) != 1) return 1;
    (void)!::read(release[0], &byte, 1);
    return 0;
  });
  char byte = 0;
  // Waits until the child holds its write lock before timing the read.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);

  const auto start = Clock::now();
  // With a 0.2 s wait, at least 0.19 s elapsed shows it kept retrying until the wait ran out;
  // under 0.6 s shows it then gave up.
  EXPECT_EQ(ErrorOf([&] { ReadWholeFile(file_, Share::DenyWrite, 0.2); }), EACCES);
  const double waited = SecondsSince(start);
  EXPECT_GE(waited, 0.19);
  EXPECT_LT(waited, 0.6);

  ::close(release[1]);
  EXPECT_EQ(WaitChild(child), 0);
  // With a wait of 0 the read succeeds at once, as the lock ended with the child.
  EXPECT_EQ(ReadWholeFile(file_, Share::DenyWrite, 0), "table\r\n");
  for (int fd : {ready[0], ready[1], release[0]}) ::close(fd);
}

TEST_F(DosFilesLock, SucceedsWhenTheHolderLetsGoWithinTheWait) {
  Holder holder(file_, F_WRLCK);
  // Releases the lock after 150 ms, while the read below is still inside its 3 s wait.
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    holder.Release();
  });
  const auto start = Clock::now();
  std::string read;
  const int error = ErrorOf([&] { read = ReadWholeFile(file_, Share::DenyWrite, 3.0); });
  const double waited = SecondsSince(start);
  letGo.join();
  EXPECT_EQ(error, 0);
  EXPECT_EQ(read, "table\r\n");
  // At least 0.14 s shows the read waited; under 1 s shows it succeeded soon after the release
  // rather than at the end of the wait.
  EXPECT_GE(waited, 0.14);
  EXPECT_LT(waited, 1.0);
}

TEST_F(DosFilesLock, WritersWaitForReadersAndThenFail) {
  Holder reader(file_, F_RDLCK);
  // A reader's lock makes both ReplaceFile and UpdateFile fail after 0.1 s, with the file and the
  // directory listing unchanged.
  EXPECT_EQ(ErrorOf([&] { ReplaceFile(file_, "new\r\n", 0.1); }), EACCES);
  EXPECT_EQ(ErrorOf([&] { UpdateFile(file_, [](const std::string&) { return "new\r\n"; }, 0.1); }), EACCES);
  EXPECT_EQ(Contents(file_), "table\r\n");
  EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"PIPTUM.SCO"});
}

// ---- replacing ----

class DosFilesReplace : public ::testing::Test {
 protected:
  TempDir dir_;
  fs::path file_ = dir_.path() / "PIPTUM.SCO";
};

TEST_F(DosFilesReplace, ReplacesContentsKeepingModeAndLeavesNoTemporaryFile) {
  WriteFile(file_, "old contents that are longer\r\n");
  ASSERT_EQ(::chmod(file_.c_str(), 0660), 0);  // more than the umask lets a new file have
  ReplaceFile(file_, "new\r\n");
  EXPECT_EQ(Contents(file_), "new\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0660u);
  EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"PIPTUM.SCO"});
}

TEST_F(DosFilesReplace, CreatesNewFileWith0644LessUmask) {
  // 0644 with umask 0027 removes group write, already absent, and all bits for others, leaving
  // 0640; the old mask goes back right after.
  const mode_t mask = ::umask(0027);
  ReplaceFile(dir_.path() / "BULL12.BBS", "bulletin\r\n");
  ::umask(mask);
  EXPECT_EQ(Contents(dir_.path() / "BULL12.BBS"), "bulletin\r\n");
  struct stat info {};
  ASSERT_EQ(::stat((dir_.path() / "BULL12.BBS").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"BULL12.BBS"});
}

TEST_F(DosFilesReplace, ReplacingThroughALinkKeepsTheLink) {
  WriteFile(dir_.path() / "real/scores", "old");
  // The link target is relative, so it resolves from the link's directory to the file written
  // above.
  fs::create_symlink("real/scores", file_);
  ReplaceFile(file_, "new");
  EXPECT_TRUE(fs::is_symlink(file_));
  // The link stays a link and the new contents land in its target.
  EXPECT_EQ(Contents(dir_.path() / "real/scores"), "new");
}

TEST_F(DosFilesReplace, ReadOnlyDirectoryFailsAndKeepsTheOldFile) {
  WriteFile(file_, "old\r\n");
  ASSERT_EQ(::chmod(file_.c_str(), 0666), 0);
  // The file itself stays writable, so only the directory, where no new entry can be made, stops
  // the replace.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
  // Root may write anywhere, so the attempt runs as an ordinary user.
  const int status = RunInChild([&] {
    // As root, the directory is handed to uid and gid 65534 and the child drops to them, gid first
    // since a non-root process can no longer change it; 90 marks a failed drop apart from an
    // errno.
    if (::geteuid() == 0 && (::chown(dir_.path().c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 ||
                             ::setuid(65534) != 0)) {
      return 90;
    }
    return ErrorOf([&] { ReplaceFile(file_, "new\r\n"); });
  });
  // The child's exit status is the errno ErrorOf returned.
  EXPECT_EQ(status, EACCES);
  EXPECT_EQ(Contents(file_), "old\r\n");
  EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"PIPTUM.SCO"});
}

TEST_F(DosFilesReplace, FullDiskFailsAndKeepsTheOldFile) {
  WriteFile(file_, "old\r\n");
  // A file size limit fails the write the way a full disk does.
  const int status = RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    // 1 MiB is far over the 4096-byte limit, so both calls must fail.
    const std::string big(1 << 20, 'x');
    const int replace = ErrorOf([&] { ReplaceFile(file_, big); });
    const int update = ErrorOf([&] { UpdateFile(file_, [&](const std::string&) { return big; }); });
    // 91 marks that either call failed another way or not at all.
    return replace == EFBIG && update == EFBIG ? 0 : 91;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Contents(file_), "old\r\n");
  EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"PIPTUM.SCO"});
}

TEST_F(DosFilesReplace, ReplacingADirectoryFails) {
  fs::create_directory(file_);
  // A directory at the path fails with EISDIR and is left in place.
  EXPECT_EQ(ErrorOf([&] { ReplaceFile(file_, "x"); }), EISDIR);
  EXPECT_TRUE(fs::is_directory(file_));
}

// ---- updating ----

class DosFilesUpdate : public ::testing::Test {
 protected:
  TempDir dir_;
  fs::path file_ = dir_.path() / "PIPTUM.SCO";
};

TEST_F(DosFilesUpdate, ChangeSeesCurrentContents) {
  WriteFile(file_, "1\r\n");
  // 0600 is checked again after two updates, so updates keep the mode.
  ASSERT_EQ(::chmod(file_.c_str(), 0600), 0);
  UpdateFile(file_, [](const std::string& old) { return old + "2\r\n"; });
  UpdateFile(file_, [](const std::string& old) { return old + "3\r\n"; });
  EXPECT_EQ(ReadLines(file_), (std::vector<std::string>{"1", "2", "3"}));
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"PIPTUM.SCO"});
}

TEST_F(DosFilesUpdate, MissingFileFailsWithEnoent) {
  bool called = false;
  // With no file, the change is never called and no file is created.
  EXPECT_EQ(ErrorOf([&] {
              UpdateFile(file_, [&](const std::string& old) {
                called = true;
                return old;
              });
            }),
            ENOENT);
  EXPECT_FALSE(called);
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(DosFilesUpdate, FailingChangeLeavesFileAsItWas) {
  WriteFile(file_, "old");
  // The change's own exception passes out unchanged.
  EXPECT_THROW(UpdateFile(file_, [](const std::string&) -> std::string { throw std::runtime_error("no"); }),
               std::runtime_error);
  EXPECT_EQ(Contents(file_), "old");
  EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"PIPTUM.SCO"});
  // A wait of 0 succeeding here shows the lock was let go when the change threw.
  UpdateFile(file_, [](const std::string& old) { return old + "+"; }, 0);
  EXPECT_EQ(Contents(file_), "old+");
}

TEST_F(DosFilesUpdate, ConcurrentUpdatesFromSeveralProcessesAllLand) {
  WriteFile(file_, "");
  // 4 processes of 15 updates each must leave 60 lines; a lost update would show fewer.
  constexpr int kProcesses = 4;
  constexpr int kUpdates = 15;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    children.push_back(StartChild([&] {
      for (int u = 0; u < kUpdates; ++u) {
        const std::string line = "node " + std::to_string(p) + " game " + std::to_string(u) + "\r\n";
        // Each update reads, appends and writes back under the lock, waiting up to 30 s for the
        // others.
        UpdateFile(file_, [&](const std::string& old) { return old + line; }, 30.0);
      }
      return 0;
    }));
  }
  for (pid_t child : children) EXPECT_EQ(WaitChild(child), 0);
  const std::vector<std::string> lines = ReadLines(file_);
  const std::set<std::string> distinct(lines.begin(), lines.end());
  EXPECT_EQ(lines.size(), static_cast<size_t>(kProcesses * kUpdates));
  for (int p = 0; p < kProcesses; ++p) {
    for (int u = 0; u < kUpdates; ++u) {
      // Every node and game pair appears exactly once, so no line was lost or doubled.
      EXPECT_EQ(distinct.count("node " + std::to_string(p) + " game " + std::to_string(u)), 1u) << p << " " << u;
    }
  }
  EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"PIPTUM.SCO"});
}

TEST_F(DosFilesUpdate, ProcessKilledDuringChangeLeavesOldFileWhole) {
  WriteFile(file_, "old\r\n");
  int inChange[2];
  ASSERT_EQ(::pipe(inChange), 0);
  const pid_t child = StartChild([&] {
    // The change signals through the pipe, then sleeps 30 s while holding the lock, so the parent
    // can kill it mid-change.
    UpdateFile(file_, [&](const std::string& old) {
      char byte = 'x';
      (void)!::write(inChange[1], &byte, 1);
      ::sleep(30);
      return old + "lost\r\n";
    });
    return 0;
  });
  char byte = 0;
  ASSERT_EQ(::read(inChange[0], &byte, 1), 1);
  // The child holds the lock while it changes the file.
  EXPECT_EQ(ErrorOf([&] { ReadWholeFile(file_, Share::DenyWrite, 0); }), EACCES);
  ::kill(child, SIGKILL);
  // WaitChild reports a death by signal as 128 plus the signal number.
  EXPECT_EQ(WaitChild(child), 128 + SIGKILL);
  ::close(inChange[0]);
  ::close(inChange[1]);

  // The kill left the old contents whole; the next update's success within 1 s shows the lock died
  // with the process.
  EXPECT_EQ(Contents(file_), "old\r\n");
  UpdateFile(file_, [](const std::string& old) { return old + "next\r\n"; }, 1.0);
  EXPECT_EQ(ReadLines(file_), (std::vector<std::string>{"old", "next"}));
  EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"PIPTUM.SCO"});
}

TEST(DosFilesAppend, CreatesThenAppends) {
  TempDir dir;
  const fs::path log = dir.path() / "DPERR.LOG";
  // The first call creates the file and the second adds to its end.
  AppendToFile(log, "first\r\n");
  AppendToFile(log, "second\r\n");
  EXPECT_EQ(Contents(log), "first\r\nsecond\r\n");
  // A missing directory gives ENOENT and a directory in the file's place gives EISDIR.
  EXPECT_EQ(ErrorOf([&] { AppendToFile(dir.path() / "nodir/DPERR.LOG", "x"); }), ENOENT);
  EXPECT_EQ(ErrorOf([&] { AppendToFile(dir.path(), "x"); }), EISDIR);
}

}  // namespace
}  // namespace platform
