/*
 * Opens, reads and replaces files named the DOS way, sharing them with other processes through
 * open-file-description locks. ResolveDosName maps a name with any drive letter, either separator
 * and any letter case onto the path that exists. Reads go through OpenLocked, which takes the
 * share lock and opens again when the file was renamed over meanwhile; ReplaceFile and UpdateFile
 * hold a write lock on the old file while WriteAndRename fills a hidden temporary beside it,
 * flushes it and renames it into place. Each descriptor is owned by a Descriptor, so a thrown
 * FileError closes it and releases its lock.
 */
#include "platform/dos_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {
namespace fs = std::filesystem;

// The message joins the action, the path and the errno's text, e.g. "cannot open a.txt: No such
// file or directory".
FileError::FileError(int error, const std::string& path, const std::string& what)
    : std::runtime_error(what + " " + path + ": " + std::generic_category().message(error)), error(error), path(path) {}

namespace {

// ---- names ----

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Only A-Z fold, so every other byte must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // With both end iterators std::equal also requires equal lengths.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The name under which `wanted` exists in `dir`: itself if it exists as written, else the first
// match ignoring case in byte order, so that the answer does not depend on directory order.
std::optional<std::string> FindInDirectory(const fs::path& dir, const std::string& wanted) {
  // An empty directory means the current one, so a bare name is looked up in ".".
  const fs::path where = dir.empty() ? fs::path(".") : dir;
  struct stat info {};
  // lstat, not stat, so a symbolic link of the exact name counts as present even when it points
  // nowhere.
  if (::lstat((where / wanted).c_str(), &info) == 0) return wanted;
  std::optional<std::string> found;
  std::error_code error;
  // A listing error just ends the search with what was found; byte order makes "README" win over
  // "Readme", since 'E' sorts before 'e'.
  for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, wanted) && (!found || entry < *found)) found = std::move(entry);
  }
  return found;
}

// ---- descriptors and locks ----

class Descriptor {
 public:
  // Holds one descriptor, -1 for none; a move hands it over and leaves -1 behind, so each
  // descriptor is closed once.
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      // Closes what this one held before taking the other's.
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(); }

  int get() const { return fd_; }
  // Unlike the destructor, reports the error: a network file system may only fail a write here.
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  void Reset() {
    // Errors from close are dropped here; callers that need them call Close first.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }
  int fd_;
};

// An open file under its share lock. The lock belongs to the open file description, so it lasts
// exactly as long as `fd` is open.
struct LockedFile {
  Descriptor fd;
  // Taken after locking, to check that the path still names this file and to keep its mode.
  struct stat info {};
};

using Clock = std::chrono::steady_clock;

Clock::time_point DeadlineAfter(double seconds) {
  // Example: 2.5 gives now plus 2.5 s; a negative wait gives now, so the lock is tried once and
  // then fails; more than a day is cut to one day.
  const double bounded = std::min(std::max(0.0, seconds), 86400.0);  // also turns NaN into 0
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded));
}

std::optional<short> LockFor(Share share) {
  // DenyWrite takes a shared lock that other readers may also hold, DenyReadWrite an exclusive
  // one, and DenyNone none, so the file is read unlocked.
  switch (share) {
    case Share::DenyWrite:
      return F_RDLCK;
    case Share::DenyReadWrite:
      return F_WRLCK;
    case Share::DenyNone:
      break;
  }
  return std::nullopt;
}

// False while another open file description holds a conflicting lock.
bool TryLock(int fd, short type, const fs::path& path) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  // Length 0 covers the whole file however far it grows; an F_OFD_SETLK lock belongs to the open
  // file description, so two opens within this process conflict too.
  lock.l_len = 0;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  // EAGAIN and EACCES both mean a conflicting lock; any other error is thrown.
  if (errno == EAGAIN || errno == EACCES) return false;
  throw FileError(errno, path, "cannot lock");
}

void LockBefore(int fd, short type, Clock::time_point deadline, const fs::path& path) {
  // Tries every 50 ms, never sleeping past the deadline, and throws only after a failed try at or
  // after it.
  constexpr Clock::duration kRetry = std::chrono::milliseconds(50);
  while (!TryLock(fd, type, path)) {
    const auto now = Clock::now();
    if (now >= deadline) throw FileError(EACCES, path, "timed out waiting for the lock on");
    std::this_thread::sleep_for(std::min(kRetry, deadline - now));
  }
}

// Device and inode name a file whatever path reaches it.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens and locks `path`; nothing when it does not exist. A lock on a file that another process
// renamed a new file over while we waited protects nothing, so then the new file is opened.
std::optional<LockedFile> OpenLockedIfExists(const fs::path& path, int flags, std::optional<short> lock,
                                             Clock::time_point deadline) {
  for (;;) {
    // O_CLOEXEC keeps the descriptor, and so the lock, out of any program this process executes.
    LockedFile file{Descriptor(::open(path.c_str(), flags | O_CLOEXEC)), {}};
    if (file.fd.get() < 0) {
      if (errno == ENOENT) return std::nullopt;
      throw FileError(errno, path, "cannot open");
    }
    if (lock) LockBefore(file.fd.get(), *lock, deadline, path);
    if (::fstat(file.fd.get(), &file.info) != 0) throw FileError(errno, path, "cannot examine");
    // Opened read-only, a directory gives no error, so it is rejected here.
    if (S_ISDIR(file.info.st_mode)) throw FileError(EISDIR, path, "cannot open");
    // Unlocked there is nothing to guard, so no recheck.
    if (!lock) return file;
    struct stat current {};
    // When the path now names another file, or nothing, this descriptor and its lock are dropped
    // and the loop opens again; a path that is gone then returns nothing.
    if (::stat(path.c_str(), &current) == 0) {
      if (SameFile(current, file.info)) return file;
    } else if (errno != ENOENT) {
      throw FileError(errno, path, "cannot examine");
    }
  }
}

LockedFile OpenLocked(const fs::path& path, int flags, std::optional<short> lock, Clock::time_point deadline) {
  std::optional<LockedFile> file = OpenLockedIfExists(path, flags, lock, deadline);
  // For callers that need the file, a missing one is an error.
  if (!file) throw FileError(ENOENT, path, "cannot open");
  return std::move(*file);
}

// ---- reading and writing ----

std::string ReadAll(int fd, const fs::path& path) {
  std::string content;
  char buffer[65536];
  // pread at an explicit offset reads from the start whatever the descriptor's position, until it
  // returns 0; EINTR retries the same offset.
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError(errno, path, "cannot read");
    }
    if (got == 0) return content;
    content.append(buffer, static_cast<size_t>(got));
    offset += got;
  }
}

void WriteAll(int fd, std::string_view content, const fs::path& path) {
  // write may take only part, so the rest is sent again; a return of 0 would repeat forever, so it
  // is reported as ENOSPC.
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw FileError(written < 0 ? errno : ENOSPC, path, "cannot write");
    content.remove_prefix(static_cast<size_t>(written));
  }
}

// A new file beside the one it will replace, removed again unless it was renamed into place.
class TempFile {
 public:
  // Tries up to 100 random names of the form ".<name>.XXXXXX" with O_EXCL, so an existing file is
  // never taken over; only a name clash retries, any other error throws.
  TempFile(const fs::path& dir, const std::string& name, mode_t mode) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    // sizeof counts the terminating NUL, so the last index is 61 and all 62 letters can be picked.
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string suffix(6, ' ');
      for (char& c : suffix) c = kLetters[pick(random)];
      path_ = dir / ("." + name + "." + suffix);
      fd_ = Descriptor(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
      if (fd_.get() >= 0) return;
      if (errno != EEXIST) throw FileError(errno, dir.string(), "cannot create a temporary file in");
    }
    throw FileError(EEXIST, dir.string(), "cannot create a temporary file in");
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    // Until Renamed, destruction, also on an exception, removes the partial file; the unlink runs
    // before fd_ closes.
    if (!renamed_) ::unlink(path_.c_str());
  }

  Descriptor& fd() { return fd_; }
  const fs::path& path() const { return path_; }
  void Renamed() { renamed_ = true; }

 private:
  fs::path path_;
  Descriptor fd_;
  bool renamed_ = false;
};

// Flushing the directory makes the rename itself durable, not only the file's contents.
void SyncDirectory(const fs::path& dir) {
  Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) throw FileError(errno, dir.string(), "cannot open directory");
  // Some file systems cannot flush a directory (EINVAL); the rename is all they offer.
  if (::fsync(fd.get()) != 0 && errno != EINVAL) throw FileError(errno, dir.string(), "cannot flush directory");
}

// Puts `content` in place of `target` in one rename; `mode` is the old file's, if there was one.
void WriteAndRename(const fs::path& target, std::string_view content, std::optional<mode_t> mode) {
  // The temporary goes in the target's own directory, as rename cannot move a file across file
  // systems.
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // A new file gets 0644 less the umask from open(); an old file's mode is restored exactly.
  TempFile temp(dir, target.filename().string(), mode ? *mode & 0777 : 0644);
  const int fd = temp.fd().get();
  // Write, set the mode, flush, close to catch late write errors, rename, then flush the
  // directory; a failure before the rename leaves the target untouched and removes the temporary.
  WriteAll(fd, content, temp.path());
  if (mode && ::fchmod(fd, *mode) != 0) throw FileError(errno, temp.path(), "cannot set the mode of");
  if (::fsync(fd) != 0) throw FileError(errno, temp.path(), "cannot flush");
  if (temp.fd().Close() != 0) throw FileError(errno, temp.path(), "cannot write");
  if (::rename(temp.path().c_str(), target.c_str()) != 0) throw FileError(errno, target, "cannot replace");
  // Marked only after the rename succeeds, since the temporary's name is now the target's.
  temp.Renamed();
  SyncDirectory(dir);
}

// Replacing a symbolic link's target keeps the link.
fs::path ReplacementTarget(const fs::path& path) {
  std::error_code error;
  // A path that is not a link, or whose link cannot be resolved, is used as given.
  if (!fs::is_symlink(path, error)) return path;
  fs::path real = fs::canonical(path, error);
  return error ? path : real;
}

}  // namespace

// Example: "DOCS\\readme.TXT" under a base holding docs/README.TXT gives base/docs/README.TXT.
fs::path ResolveDosName(std::string_view name, const fs::path& base) {
  if (name.empty()) return {};
  // Any drive letter is dropped; a separator after it then starts from the root, so "C:\\TEMP"
  // resolves under "/".
  if (name.size() >= 2 && name[1] == ':' && LowerAscii(name[0]) >= 'a' && LowerAscii(name[0]) <= 'z') {
    name.remove_prefix(2);
  }
  fs::path resolved = !name.empty() && IsSeparator(name.front()) ? fs::path("/") : base;
  bool exists = true;
  // Both separators split; empty parts from doubled or trailing separators are skipped.
  for (size_t start = 0; start < name.size();) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    std::string part(name.substr(start, end - start));
    start = end + 1;
    if (part.empty()) continue;
    // After the first missing part the rest keep their spelling, since nothing below it exists;
    // "." and ".." are never matched by case.
    if (exists && part != "." && part != "..") {
      if (std::optional<std::string> found = FindInDirectory(resolved, part)) {
        part = std::move(*found);
      } else {
        exists = false;
      }
    }
    resolved /= part;
  }
  return resolved;
}

fs::path ResolveDosName(std::string_view name) {
  std::error_code error;
  // Without a current directory the base is empty and the result stays relative.
  const fs::path base = fs::current_path(error);
  return ResolveDosName(name, error ? fs::path() : base);
}

std::vector<std::string> SplitLines(std::string_view text) {
  // Example: "a\r\nb\n" gives {"a", "b"}: a final newline adds no empty line, a last line without
  // one is kept, and only one \r before each \n is removed.
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.emplace_back(text);
      break;
    }
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string ReadWholeFile(const fs::path& path, Share share, double waitSeconds) {
  // A write lock needs a descriptor open for writing.
  const int flags = share == Share::DenyReadWrite ? O_RDWR : O_RDONLY;
  // waitSeconds bounds only the wait for the lock; the open does not wait.
  LockedFile file = OpenLocked(path, flags, LockFor(share), DeadlineAfter(waitSeconds));
  return ReadAll(file.fd.get(), path);
}

std::vector<std::string> ReadLines(const fs::path& path, Share share, double waitSeconds) {
  return SplitLines(ReadWholeFile(path, share, waitSeconds));
}

void ReplaceFile(const fs::path& path, std::string_view content, double waitSeconds) {
  const fs::path target = ReplacementTarget(path);
  // The old file is opened only to hold its write lock and give its mode; the lock stays until old
  // goes out of scope after the rename, so a reader waiting on it then sees the path renamed over
  // and opens the new file.
  const std::optional<LockedFile> old = OpenLockedIfExists(target, O_RDWR, F_WRLCK, DeadlineAfter(waitSeconds));
  WriteAndRename(target, content, old ? std::optional<mode_t>(old->info.st_mode & 07777) : std::nullopt);
}

void UpdateFile(const fs::path& path, const std::function<std::string(const std::string&)>& change,
                double waitSeconds) {
  const fs::path target = ReplacementTarget(path);
  const LockedFile old = OpenLocked(target, O_RDWR, F_WRLCK, DeadlineAfter(waitSeconds));
  // Reading and replacing happen under one lock, so no writer using these locks can change the
  // file between them; change gets the whole old content and returns the new.
  WriteAndRename(target, change(ReadAll(old.fd.get(), target)), old.info.st_mode & 07777);
}

void AppendToFile(const fs::path& path, std::string_view content) {
  // No lock is taken: O_APPEND puts each write at the current end, and a missing file is created
  // with 0644 less the umask.
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (fd.get() < 0) throw FileError(errno, path, "cannot open");
  WriteAll(fd.get(), content, path);
  if (fd.Close() != 0) throw FileError(errno, path, "cannot write");
}

}  // namespace platform
