#include "platform/crash_cleanup.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGINT};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

// A signal handler can reach only what is global, and may only read it: the path is copied here
// before the handlers go in, and blanked (first byte) when the file is no longer ours. The earlier
// actions are kept beside it so that the signal ends the process the way it would have.
char gPath[4096];
struct sigaction gPrevious[kSignalCount];
bool gInstalled = false;

void OnCrash(int signal, siginfo_t* info, void*) {
  if (gPath[0] != '\0') ::unlink(gPath);
  gPath[0] = '\0';
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == signal) ::sigaction(signal, &gPrevious[i], nullptr);
  }
  // A fault comes back when the faulting instruction runs again; a sent signal must be sent again.
  // Either way it arrives once this handler returns, since it is blocked until then.
  if (info == nullptr || info->si_code <= 0) ::raise(signal);
}

void InstallHandlers() {
  if (gInstalled) return;
  gInstalled = true;
  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    ::sigaction(kSignals[i], nullptr, &gPrevious[i]);
    if (!(gPrevious[i].sa_flags & SA_SIGINFO) && gPrevious[i].sa_handler == SIG_IGN) continue;
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

}  // namespace

void RemoveFileOnCrash(const std::string& path) {
  if (path.empty()) return;
  std::error_code error;
  const std::string absolute = std::filesystem::absolute(path, error).string();
  if (error || absolute.size() >= sizeof gPath) return;
  gPath[0] = '\0';  // a crash while the new path is copied removes nothing rather than half a name
  std::memcpy(gPath + 1, absolute.c_str() + 1, absolute.size());
  gPath[0] = absolute[0];
  InstallHandlers();
}

void ForgetFileOnCrash(const std::string& path) {
  std::error_code error;
  if (gPath[0] != '\0' && std::filesystem::absolute(path, error).string() == gPath) gPath[0] = '\0';
}

}  // namespace platform
