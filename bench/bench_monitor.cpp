// What sysops' monitors cost a call over --stdio: the caller's key-to-echo time with two monitors
// attached (one of them stopped), a monitor's F7 to the caller seeing the chat, a screen change to
// the monitor's terminal, and the processor time of a door waiting with a monitor attached.
// The monitors are piptum --monitor on pseudo-terminals of their own.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/door_directory.hpp"
#include "support/process_stats.hpp"
#include "support/pty_process.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::PtyProcess;
using Clock = std::chrono::steady_clock;

constexpr double kPatience = 10;
const std::string kF7 = "\x1b[18~";
const std::string kF8 = "\x1b[19~";
// Letters the monitor's drawing never has in its control sequences, so a key is seen only as itself.
constexpr std::string_view kKeys = "abcdefgijknopqrstuvwxyz";

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using testsupport::CpuSeconds;

void Report(const char* what, std::vector<double> samples, const char* target) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double share) { return samples[static_cast<std::size_t>(share * (samples.size() - 1))]; };
  std::printf("%s over %zu samples: median %.3f ms, 95th percentile %.3f ms (target %s)\n", what, samples.size(),
              at(0.5), at(0.95), target);
}

struct Failure {
  std::string what;
};

void Expect(bool ok, const std::string& what) {
  if (!ok) throw Failure{what};
}

// Waits until the output read from `process` after `from` holds `text`.
bool SeenAfter(PtyProcess& process, std::size_t from, const std::string& text) {
  return process.ReadUntil(
      [&](std::string_view transcript) { return transcript.find(text, from) != std::string_view::npos; }, kPatience);
}

int Run() {
  testsupport::DoorDirectory door;
  PtyProcess call({PIPTUM_BINARY, "--stdio", "--node", "1", door.ConfigPath()}, door.Path());
  Expect(call.ReadUntil("to continue...", kPatience), "the door did not reach its first prompt");
  for (int prompt = 0; prompt < 3; ++prompt) {
    call.Write("\r");
    Expect(call.ReadUntil(prompt < 2 ? "to continue..." : "Enter your selection ==> ", kPatience),
           "the door did not reach its menu");
  }
  const auto socketUp = Clock::now() + std::chrono::seconds(5);
  while (!fs::exists(fs::path(door.Path()) / ".piptum" / "node1.sock") && Clock::now() < socketUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  const std::map<std::string, std::string> utf8{{"LC_ALL", "C.UTF-8"}};
  PtyProcess watching({PIPTUM_BINARY, "--monitor", door.Path()}, "", utf8);
  PtyProcess stopped({PIPTUM_BINARY, "--monitor", door.Path()}, "", utf8);
  Expect(watching.ReadUntil("Enter your selection", kPatience), "a monitor did not show the menu");
  Expect(stopped.ReadUntil("Enter your selection", kPatience), "a monitor did not show the menu");
  stopped.Kill(SIGSTOP);

  // Each key the caller types is echoed to the caller and, as a screen change, to the monitors.
  std::vector<double> echoes;
  std::vector<double> frames;
  for (int key = 0; key < 200; ++key) {
    call.ReadAvailable(0);
    watching.ReadAvailable(0);
    const char ch = kKeys[static_cast<std::size_t>(key) % kKeys.size()];
    const std::size_t callerSeen = call.Transcript().size();
    const std::size_t monitorSeen = watching.Transcript().size();
    const auto start = Clock::now();
    call.Write(std::string(1, ch));
    Expect(SeenAfter(call, callerSeen, std::string(1, ch)), "no echo for key " + std::to_string(key));
    echoes.push_back(MillisecondsSince(start));
    Expect(SeenAfter(watching, monitorSeen, std::string(1, ch)), "the monitor missed key " + std::to_string(key));
    frames.push_back(MillisecondsSince(start));
    // Erased again, so that the answer stays short; the monitor draws that before the next key.
    call.Write("\b");
    Expect(SeenAfter(call, callerSeen, "\b \b"), "no erase for key " + std::to_string(key));
    while (!watching.ReadAvailable(0.02).empty()) {
    }
  }
  Report("caller's key to echo, one monitor watching and one stopped", echoes, "median < 1 ms");
  Report("caller's key to the change on the monitor's terminal", frames, "< 20 ms");

  // Idle with the stopped monitor's socket full and screens waiting for room in it.
  constexpr double kIdle = 10.0;
  const double doorBefore = CpuSeconds(call.Pid());
  const double monitorBefore = CpuSeconds(watching.Pid());
  std::this_thread::sleep_for(std::chrono::duration<double>(kIdle));
  const double doorCpu = CpuSeconds(call.Pid()) - doorBefore;
  const double monitorCpu = CpuSeconds(watching.Pid()) - monitorBefore;
  std::printf("waiting at the menu with two monitors attached: door %.3f%% of one core, monitor %.3f%% "
              "(target < 0.5%%)\n",
              100.0 * doorCpu / kIdle, 100.0 * monitorCpu / kIdle);

  std::vector<double> chats;
  for (int chat = 0; chat < 30; ++chat) {
    call.ReadAvailable(0);
    watching.ReadAvailable(0);
    const std::size_t seen = call.Transcript().size();
    const auto start = Clock::now();
    watching.Write(kF7);
    Expect(SeenAfter(call, seen, "Sysop CHAT active..."), "F7 from the monitor opened no chat");
    chats.push_back(MillisecondsSince(start));
    watching.Write(kF8);
    Expect(SeenAfter(call, seen, "Sysop CHAT Deactivated."), "F8 from the monitor did not close the chat");
  }
  Report("the monitor's F7 to the caller seeing the chat", chats, "< 20 ms");
  std::size_t opened = 0;
  for (auto at = call.Transcript().find("Sysop CHAT active..."); at != std::string::npos;
       at = call.Transcript().find("Sysop CHAT active...", at + 1)) {
    ++opened;
  }
  Expect(opened == chats.size(), "the chats the caller saw are not the chats measured");

  stopped.Kill(SIGKILL);
  call.CloseMaster();
  call.WaitExit(5);
  return 0;
}

}  // namespace

int main() {
  try {
    return Run();
  } catch (const Failure& failure) {
    std::fprintf(stderr, "%s\n", failure.what.c_str());
    return 1;
  }
}
