/*
 * Runs a program on the slave side of a pseudo-terminal made by forkpty, with the test's
 * environment plus the given variables. A failed chdir or exec in the child is reported back
 * through a close-on-exec pipe, so the constructor can throw. Everything read from the
 * non-blocking master is added to a transcript. ReadUntil searches that transcript from
 * searchFrom_, so each match is found only once. Reap records the exit status, which WaitExit,
 * Kill and the destructor all check before acting on the process.
 */
#include "support/pty_process.hpp"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "support/fd_io.hpp"

extern char** environ;

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point DeadlineAfter(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

double SecondsUntil(Clock::time_point deadline) {
  return std::chrono::duration<double>(deadline - Clock::now()).count();
}

// An inherited variable whose name is also in the additions is dropped, then every addition is
// appended in the map's name order. An entry without '=' is compared by its whole text.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& additions) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (!additions.contains(std::string(text.substr(0, text.find('='))))) merged.emplace_back(text);
  }
  for (const auto& [name, value] : additions) merged.push_back(name + "=" + value);
  return merged;
}

// The pointers point into the strings' own buffers, so the strings must outlive them and stay
// unchanged. The closing nullptr ends the list, as exec requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The test process may hold signals blocked or ignored (a hang-up watch does); the program
// must start the way a BBS would start it.
void ResetSignals() {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGCHLD}) ::signal(signal, SIG_DFL);
}

}  // namespace

PtyProcess::PtyProcess(const std::vector<std::string>& argv, const std::string& workingDirectory,
                       const std::map<std::string, std::string>& environment) {
  if (argv.empty()) throw std::invalid_argument("PtyProcess needs a program");
  // Everything is prepared before the fork, so the child only has to pass these arrays to execvpe.
  std::vector<std::string> arguments = argv;
  std::vector<std::string> variables = MergedEnvironment(environment);
  std::vector<char*> argumentPointers = Pointers(arguments);
  std::vector<char*> variablePointers = Pointers(variables);

  // The child reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  winsize size{25, 80, 0, 0};
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    throw std::runtime_error("forkpty: " + std::string(std::strerror(error)));
  }
  if (pid_ == 0) {
    ::close(report[0]);
    ResetSignals();
    // An empty working directory keeps the current one.
    if (workingDirectory.empty() || ::chdir(workingDirectory.c_str()) == 0) {
      ::execvpe(argumentPointers[0], argumentPointers.data(), variablePointers.data());
    }
    // Reached only when chdir or exec failed. The child sends errno to the parent and exits with
    // 127.
    const int error = errno;
    [[maybe_unused]] ssize_t written = ::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  int error = 0;
  ssize_t got;
  // The parent closed its write end, so read returns 0 once a successful exec closes the child's
  // copy, or returns the child's errno.
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // A full int means the start failed. The child has already exited, so a blocking reap collects
  // it before the throw.
  if (got == static_cast<ssize_t>(sizeof error)) {
    Reap(0);
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
}

PtyProcess::~PtyProcess() {
  // A child that was never reaped is killed and collected, so it is not left running.
  if (!status_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Reap(0);
  }
  CloseMaster();
}

void PtyProcess::Write(std::string_view bytes) {
  if (master_ < 0) throw std::logic_error("the terminal is closed");
  WriteAll(master_, bytes, 10.0);
}

std::string PtyProcess::ReadAvailable(double timeoutSeconds) {
  // Once ended_ is set, the descriptor is not read again.
  if (master_ < 0 || ended_) return {};
  ReadResult result = testsupport::ReadAvailable(master_, timeoutSeconds);
  ended_ = result.ended;
  transcript_ += result.bytes;
  return result.bytes;
}

bool PtyProcess::ReadUntil(const std::function<bool(std::string_view)>& done, double timeoutSeconds) {
  const auto deadline = DeadlineAfter(timeoutSeconds);
  for (;;) {
    // The check comes before any read, so text already in the transcript matches even with a zero
    // timeout.
    if (done(transcript_)) return true;
    const double left = SecondsUntil(deadline);
    if (left <= 0 || master_ < 0 || ended_) return false;
    ReadAvailable(left);
  }
}

bool PtyProcess::ReadUntil(std::string_view text, double timeoutSeconds) {
  std::size_t found = std::string::npos;
  const bool seen = ReadUntil(
      [&](std::string_view transcript) {
        found = transcript.find(text, searchFrom_);
        return found != std::string_view::npos;
      },
      timeoutSeconds);
  // The next search starts after this match: a match at 10 of "ok" moves searchFrom_ to 12.
  if (seen) searchFrom_ = found + text.size();
  return seen;
}

void PtyProcess::CloseMaster() {
  if (master_ < 0) return;
  ::close(master_);
  master_ = -1;
}

void PtyProcess::Kill(int signal) {
  // No signal is sent after the child has been reaped.
  if (!status_ && pid_ > 0) ::kill(pid_, signal);
}

bool PtyProcess::Reap(int options) {
  int raw = 0;
  pid_t got;
  do {
    got = ::waitpid(pid_, &raw, options);
  } while (got < 0 && errno == EINTR);
  // With WNOHANG and a child still running, waitpid returns 0, which counts as not reaped.
  if (got != pid_) return false;
  // A signal ending gives true and the signal number; otherwise false and the exit code.
  status_ = WIFSIGNALED(raw) ? ExitStatus{true, WTERMSIG(raw)} : ExitStatus{false, WEXITSTATUS(raw)};
  return true;
}

std::optional<ExitStatus> PtyProcess::WaitExit(double timeoutSeconds) {
  const auto deadline = DeadlineAfter(timeoutSeconds);
  while (!status_ && !Reap(WNOHANG)) {
    const double left = SecondsUntil(deadline);
    if (left <= 0) break;
    // Each step is at most 10 ms, and the terminal's output is read into the transcript while
    // waiting.
    const double step = left < 0.01 ? left : 0.01;
    if (master_ >= 0 && !ended_) {
      ReadAvailable(step);
    } else {
      // With no terminal left to read, the loop only sleeps between reaps.
      std::this_thread::sleep_for(std::chrono::duration<double>(step));
    }
  }
  // What the program wrote just before it ended is still in the terminal.
  if (status_ && master_ >= 0 && !ended_) ReadAvailable(0);
  return status_;
}

}  // namespace testsupport
