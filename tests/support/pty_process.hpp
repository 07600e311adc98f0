#pragma once
#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct ExitStatus {
  bool signalled = false;
  int code = 0;  // the exit status, or the signal number when signalled
};

// A program running with standard input, output and error on a new 80x25 pseudo-terminal in
// its default (cooked, echoing) modes, the way a BBS starts a door. The test plays the caller
// on the master side. Everything read is kept in the transcript.
class PtyProcess {
 public:
  // argv[0] is looked up in PATH when it has no slash. `environment` adds to (or replaces in)
  // this process's environment. Throws std::runtime_error when the program cannot be started.
  explicit PtyProcess(const std::vector<std::string>& argv, const std::string& workingDirectory = "",
                      const std::map<std::string, std::string>& environment = {});
  // Kills and reaps the program if it still runs.
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  pid_t Pid() const { return pid_; }
  int MasterFd() const { return master_; }

  // Types bytes at the program's terminal.
  void Write(std::string_view bytes);
  // Waits up to `timeoutSeconds` for output, then returns all that is readable now.
  std::string ReadAvailable(double timeoutSeconds);
  // Reads until `done(transcript)` holds; false when the time ran out or the output ended first.
  bool ReadUntil(const std::function<bool(std::string_view transcript)>& done, double timeoutSeconds);
  // Reads until `text` appears after the end of the previous text found this way.
  bool ReadUntil(std::string_view text, double timeoutSeconds);
  const std::string& Transcript() const { return transcript_; }
  // True once the program's side of the terminal is closed and everything has been read.
  bool OutputEnded() const { return ended_; }

  // Hangs up the terminal: the program gets SIGHUP and end of input.
  void CloseMaster();
  void Kill(int signal);
  // The exit status once the program has ended, reading its output meanwhile so it never
  // blocks on a full terminal; nothing when it still runs after `timeoutSeconds`.
  std::optional<ExitStatus> WaitExit(double timeoutSeconds);

 private:
  bool Reap(int options);
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  std::optional<ExitStatus> status_;
  std::string transcript_;
  std::size_t searchFrom_ = 0;
};

}  // namespace testsupport
