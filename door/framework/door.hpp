#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "door/framework/caller_info.hpp"
#include "door/framework/game_state.hpp"
#include "door/framework/random_source.hpp"
#include "door/framework/score_table.hpp"
#include "door/framework/terminal_state.hpp"
#include "platform/caller_line.hpp"
#include "platform/clock.hpp"
#include "platform/hangup_watch.hpp"
#include "platform/keyboard.hpp"
#include "platform/monitor_server.hpp"
#include "platform/renderer.hpp"
#include "platform/screen_model.hpp"
#include "platform/waiter.hpp"

namespace door {

// What the status line remembers between writes.
struct StatusState {
  std::string LastShownMinutes;
  double LastWarnedMinutes = 0;
};

// The platform objects a door runs on; owned by main or by a test.
struct DoorPlatform {
  platform::ScreenModel& screen;
  platform::Renderer& renderer;
  platform::Keyboard& keyboard;
  platform::Clock& clock;
  platform::Waiter& waiter;
  platform::HangupWatch& hangup;
  RandomSource& random;
  platform::MonitorServer* monitors = nullptr;  // none in local play and in most tests
};

// The one context of a run: the shared records and the platform the door runs on.
struct Door : DoorPlatform {
  explicit Door(const DoorPlatform& platform) : DoorPlatform(platform) {}

  CallerInfo info;
  TerminalState term;
  StatusState status;
  GameState game;
  ScoreTable scores;
  std::vector<std::string> ConfigLines;  // position 1 is ConfigLines[0]

  std::unique_ptr<platform::CallerLine> line;  // none in local mode
  std::string outbox;                          // gathered for the caller, not yet sent

  std::deque<platform::Key> localKeys;  // typed at the console, not yet read
  bool hotKeysArmed = false;
  bool chatKeyEnabled = false;
  bool inChat = false;
  bool leaving = false;      // an exit has begun: no more hot keys
  bool trapEntered = false;   // the error trap has started: WaitForCts no longer waits
  bool lineReleased = false;  // the line has been handed back

  // What the sysop's monitors are told beside the screen.
  std::string monitorName;              // the node's name on its socket
  std::string activity = "starting";    // set by each screen as it starts
  std::string endReason;                // why the call ended, in words for the sysop
};

// Whole seconds on the door's clock (keeps counting past midnight).
double SecondsSinceMidnight(Door& door);
bool IsLocal(const Door& door);

}  // namespace door
