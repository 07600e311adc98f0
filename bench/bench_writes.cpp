// Writes and bytes the door makes for one screen over --stdio, counted with strace on the built
// door: everything written to standard output between one key read and the next.
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/door_directory.hpp"
#include "support/pty_process.hpp"

namespace {

struct Screen {
  int writes = 0;
  long bytes = 0;
};

// The output after each read of caller bytes, in order.
std::vector<Screen> ScreensInTrace(const std::string& path) {
  std::ifstream trace(path);
  const std::regex call(R"(^(?:\d+ +)?(read|write)\((\d+), .*\)\s+=\s+(\d+))");
  std::vector<Screen> screens(1);
  std::string line;
  std::smatch match;
  while (std::getline(trace, line)) {
    if (!std::regex_search(line, match, call)) continue;
    const int fd = std::stoi(match[2]);
    const long count = std::stol(match[3]);
    if (match[1] == "read" && fd == 0 && count > 0) {
      screens.emplace_back();
    } else if (match[1] == "write" && fd == 1) {
      ++screens.back().writes;
      screens.back().bytes += count;
    }
  }
  return screens;
}

bool Step(testsupport::PtyProcess& call, const char* waitFor, const char* keys) {
  if (!call.ReadUntil(waitFor, 10)) {
    std::fprintf(stderr, "the door never showed \"%s\"\n", waitFor);
    return false;
  }
  call.Write(keys);
  return true;
}

}  // namespace

int main() {
  if (std::system("strace -V >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "strace is not installed; scripts/install-deps installs it\n");
    return 1;
  }
  testsupport::DoorDirectory door;
  const std::string trace = door.Path() + "/trace";
  {
    testsupport::PtyProcess call(
        {"strace", "-o", trace, "-e", "trace=read,write", PIPTUM_BINARY, "--stdio", door.ConfigPath()}, door.Path());
    // Intro, title, the new player's greeting, then the menu; 1 and Enter in one go start the game.
    if (!Step(call, "to continue...", "\r") || !Step(call, "to continue...", "\r") ||
        !Step(call, "to continue...", "\r") || !Step(call, "selection ==> ", "1\r") ||
        !call.ReadUntil("to take away.", 10)) {
      return 1;
    }
    call.ReadAvailable(0.5);
    call.CloseMaster();
    call.WaitExit(5);
  }
  const std::vector<Screen> screens = ScreensInTrace(trace);
  if (screens.size() < 2) {
    std::fprintf(stderr, "the trace holds too few screens\n");
    return 1;
  }
  // The last read is the menu's answer: the game screen follows it, the menu came before it.
  const Screen& menu = screens[screens.size() - 2];
  const Screen& game = screens.back();
  std::printf("menu screen: %d writes, %ld bytes (target at most 3 writes)\n", menu.writes, menu.bytes);
  std::printf("game screen: %d writes, %ld bytes\n", game.writes, game.bytes);
  return 0;
}
