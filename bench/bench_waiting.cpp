// Processor time the door spends while a caller sits at a prompt, and the time from a caller's
// key to its echo, over --stdio on a pseudo-terminal.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/door_directory.hpp"
#include "support/process_stats.hpp"
#include "support/pty_process.hpp"

namespace {

using testsupport::CpuSeconds;

}  // namespace

int main() {
  testsupport::DoorDirectory door;
  testsupport::PtyProcess call({PIPTUM_BINARY, "--stdio", door.ConfigPath()}, door.Path());
  // Nothing is measured until the first prompt is shown, so the idle window leaves out start-up.
  if (!call.ReadUntil("to continue...", 10)) {
    std::fprintf(stderr, "the door did not reach its first prompt\n");
    return 1;
  }

  constexpr double kIdle = 10.0;
  const double before = CpuSeconds(call.Pid());
  std::this_thread::sleep_for(std::chrono::duration<double>(kIdle));
  // The processor-time difference over a 10 s sleep; e.g. 0.02 s prints as 0.200% of one core.
  const double idleCpu = CpuSeconds(call.Pid()) - before;
  std::printf("waiting at a prompt: %.3f s of processor time in %.0f s = %.3f%% of one core (target < 0.5%%)\n",
              idleCpu, kIdle, 100.0 * idleCpu / kIdle);

  std::vector<double> latencies;
  for (int key = 0; key < 200; ++key) {
    // Anything pending is drained first, so the previous key's output is not taken for this key's
    // echo.
    call.ReadAvailable(0);
    const char ch = static_cast<char>('a' + key % 26);
    const auto start = std::chrono::steady_clock::now();
    call.Write(std::string(1, ch));
    const std::size_t seen = call.Transcript().size();
    // The wait ends only when the transcript has grown past `seen` and its last byte is the key
    // itself.
    if (!call.ReadUntil([&](std::string_view all) { return all.size() > seen && all.back() == ch; }, 5)) {
      std::fprintf(stderr, "no echo for key %d\n", key);
      return 1;
    }
    latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(latencies.begin(), latencies.end());
  // With 200 sorted samples, index 100 serves as the median and index 190 as the 95th percentile.
  std::printf("key to echo over 200 keys: median %.3f ms, 95th percentile %.3f ms (target median < 1 ms)\n",
              latencies[100], latencies[190]);
  // Closing the master side ends the call; the door then gets 5 s to exit.
  call.CloseMaster();
  call.WaitExit(5);
  return 0;
}
