#pragma once
#include <memory>
#include <string>

#include "door/framework/door.hpp"
#include "door/framework/failure.hpp"
#include "door/framework/hot_keys.hpp"
#include "door/framework/output.hpp"
#include "platform/filtered_line.hpp"
#include "platform/renderer.hpp"
#include "platform/screen_model.hpp"
#include "support/fake_platform.hpp"

namespace fakes {

// A door on fake platform objects, set up as start-up would leave it.
struct DoorHarness {
  FakeClock clock;
  FakeKeyboard keyboard{clock};
  FakeWaiter waiter{clock, keyboard};
  FakeHangup hangup;
  ScriptedRandom random;
  platform::ScreenModel screen;
  platform::HeadlessRenderer renderer;
  door::Door door{door::DoorPlatform{screen, renderer, keyboard, clock, waiter, hangup, random}};
  FakeLine* line = nullptr;

  DoorHarness() {
    door::CallerInfo& info = door.info;
    info.ProgramTitle = "Pipstumblers";
    info.ProgramVersion = "Version 2.1";
    info.CarriageReturn = "\r";
    info.LineFeed = "\n";
    info.FormFeed = "\f";
    info.LocalErase = "\x1d \x1d";
    info.RemoteErase = "\b \b";
    info.BbsName = "Test BBS";
    info.BbsType = "2";
    info.CommandLine = "PIPTUM.CFG";
  }

  // A caller on COM1 at 2400 with the given graphics mode and page length.
  void Remote(bool ansi = true, const std::string& pageLength = "", double minutesLeft = 60) {
    auto fake = std::make_unique<FakeLine>(clock);
    line = fake.get();
    waiter.line = line;
    // Through the same filters as every real line (here neither telnet nor UTF-8).
    door.line = std::make_unique<platform::FilteredLine>(std::move(fake), platform::LineTranslation{});
    door::CallerInfo& info = door.info;
    info.LocalMode = 0;
    info.ComPort = "COM1:";
    info.ModemControlPort = 1020;
    info.ModemStatusPort = 1022;
    info.CallerName = "Jane Caller";
    info.SpeedText = "2400";
    info.DropLines[21] = pageLength;
    if (ansi) {
      door::AnsiOn(door);
    } else {
      door::AnsiOff(door);
    }
    info.EndSeconds = door::SecondsSinceMidnight(door) + 60 * minutesLeft;
    door::ArmHotKeys(door);
  }

  // Local play at the console, as "piptum LOCAL" sets it up.
  void Local(double minutesLeft = 999) {
    door::CallerInfo& info = door.info;
    info.LocalMode = 1;
    info.CallerName = "SysOp";
    info.SpeedText = "Local";
    info.BbsName = "Your Computer";
    info.CommandLine = "LOCAL";
    door::AnsiOn(door);
    info.EndSeconds = door::SecondsSinceMidnight(door) + 60 * minutesLeft - 60;
    door::ArmHotKeys(door);
  }

  // Runs a step of the door and gives the status of the exit it took, or -1 when it returned.
  template <typename Step>
  int Run(Step&& step) {
    try {
      step();
    } catch (const door::EndOfCall& end) {
      return end.status;
    }
    return -1;
  }

  // What the caller has received, once the door's gathered output has gone out.
  std::string Sent() {
    Flush();
    return line ? line->sent : std::string();
  }
  std::string TakeSent() {
    if (!line) return {};
    Flush();
    std::string sent = line->sent;
    line->sent.clear();
    return sent;
  }
  std::string Row(int row) const { return screen.RowText(row); }

  void Flush() {
    if (Run([&] { door::FlushCaller(door); }) != -1) throw std::runtime_error("a flush ended the call");
  }
};

// Makes ESC visible in failure messages.
inline std::string Visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 27) {
      out += "\\e";
    } else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace fakes
