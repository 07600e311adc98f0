#pragma once
#include <string>

namespace platform {

// Removes one file when the process dies from a signal it can catch (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGQUIT, SIGINT), then lets the signal take its course as it would have:
// the earlier handler (a sanitizer's, say) or the default action. A signal the process ignores
// stays ignored. One file per process: a later call replaces the earlier path. A relative path
// is made absolute now, so a later change of directory does not matter.
void RemoveFileOnCrash(const std::string& path);

// The file is no longer ours to remove (it has been removed, and another process may create
// one by that name): forgets it if it is the one kept.
void ForgetFileOnCrash(const std::string& path);

}  // namespace platform
