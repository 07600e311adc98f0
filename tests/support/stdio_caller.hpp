#pragma once
#include <string>
#include <string_view>

#include "support/pty_process.hpp"
#include "support/vterm_screen.hpp"

namespace testsupport {

// The caller of a door run under a pseudo-terminal: waits for the door to ask, then looks at
// what the caller's terminal shows.
struct StdioCaller {
  static constexpr double kPatience = 15;

  explicit StdioCaller(PtyProcess& door, VtermScreen::Kind kind = VtermScreen::Kind::PcBbs)
      : door(door), screen(kind) {}
  PtyProcess& door;
  VtermScreen screen;
  std::size_t fed = 0;

  // Reads until the door has written `question` (after what was found before); the screen then
  // shows everything read so far.
  bool WaitFor(std::string_view question) {
    const bool asked = door.ReadUntil(question, kPatience);
    screen.Feed(std::string_view(door.Transcript()).substr(fed));
    fed = door.Transcript().size();
    return asked;
  }
  void Answer(const std::string& keys) { door.Write(keys + "\r"); }
  void Type(std::string_view keys) { door.Write(keys); }
};

}  // namespace testsupport
