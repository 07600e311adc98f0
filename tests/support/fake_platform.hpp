#pragma once
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "door/framework/random_source.hpp"
#include "platform/caller_line.hpp"
#include "platform/clock.hpp"
#include "platform/hangup_watch.hpp"
#include "platform/keyboard.hpp"
#include "platform/waiter.hpp"

namespace fakes {

// A clock the test moves; the door's waits move it too (see FakeWaiter).
class FakeClock final : public platform::Clock {
 public:
  double now = 12 * 3600;  // noon
  std::string date = "12-10-1993";
  double Seconds() override { return now; }
  std::string Date() override { return date; }
  platform::TimeOfDay Time() override {
    const long whole = static_cast<long>(std::floor(now)) % 86400;
    return {static_cast<int>(whole / 3600), static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60)};
  }
};

// Input that becomes available once the clock reaches a time.
struct Timed {
  double at;
  std::string bytes;
};

// The caller's line: records what the door sends and what it does to the modem lines.
class FakeLine final : public platform::CallerLine {
 public:
  explicit FakeLine(FakeClock& clock) : clock_(clock) {}

  std::string sent;
  std::vector<std::string> events;  // "dtr", "release", in order
  bool cts = true;
  bool carrier = true;
  double carrierDropsAt = -1;  // clock time at which the caller hangs up; -1 never
  bool failSends = false;
  bool released = false;
  bool dtrRaised = true;

  // Bytes the caller types, available at once or from a clock time.
  void Type(const std::string& bytes, double at = -1) { pending_.push_back({at, bytes}); }
  double NextEvent() const {
    double next = -1;
    for (const Timed& t : pending_) {
      if (t.at > clock_.now && (next < 0 || t.at < next)) next = t.at;
    }
    if (carrierDropsAt > clock_.now && (next < 0 || carrierDropsAt < next)) next = carrierDropsAt;
    return next;
  }

  void Send(std::string_view bytes) override {
    if (failSends) throw platform::LineError("write failed");
    sent.append(bytes);
  }
  std::optional<unsigned char> Receive() override {
    Move();
    if (buffer_.empty()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(buffer_.front());
    buffer_.erase(0, 1);
    return byte;
  }
  bool BytesWaiting() override {
    Move();
    return !buffer_.empty();
  }
  bool Cts() override { return cts; }
  bool Carrier() override { return carrier && !(carrierDropsAt >= 0 && clock_.now >= carrierDropsAt); }
  void RaiseDtr() override {
    dtrRaised = true;
    events.push_back("dtr");
  }
  void Release() override {
    released = true;
    events.push_back("release");
  }
  int WaitDescriptor() const override { return -1; }
  double ModemPollPeriod() const override { return 0; }

 private:
  void Move() {
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->at <= clock_.now) {
        buffer_ += it->bytes;
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
  }
  FakeClock& clock_;
  std::deque<Timed> pending_;
  std::string buffer_;
};

// Keys typed at the console, at once or from a clock time.
class FakeKeyboard final : public platform::Keyboard {
 public:
  explicit FakeKeyboard(FakeClock& clock) : clock_(clock) {}
  void Press(const platform::Key& key, double at = -1) { keys_.push_back({at, key}); }
  void Type(const std::string& text, double at = -1) {
    for (char c : text) Press(std::string(1, c), at);
  }
  static platform::Key F(unsigned char scan) { return std::string{'\0', static_cast<char>(scan)}; }
  double NextEvent() const {
    for (const Timed& t : keys_) {
      if (t.at > clock_.now) return t.at;
    }
    return -1;
  }
  std::optional<platform::Key> ReadKey() override {
    if (keys_.empty() || keys_.front().at > clock_.now) return std::nullopt;
    platform::Key key = keys_.front().bytes;
    keys_.pop_front();
    return key;
  }
  int WaitDescriptor() const override { return -1; }

 private:
  FakeClock& clock_;
  std::deque<Timed> keys_;
};

class FakeHangup final : public platform::HangupWatch {
 public:
  bool received = false;
  bool Received() override { return received; }
  int WaitDescriptor() const override { return -1; }
};

// A wait moves the clock to the next scripted event, or by the whole wait when none comes first.
// A door that waits forever fails the test instead of hanging it.
class FakeWaiter final : public platform::Waiter {
 public:
  FakeWaiter(FakeClock& clock, FakeKeyboard& keyboard) : clock_(clock), keyboard_(keyboard) {}
  FakeLine* line = nullptr;
  int waits = 0;
  double waited = 0;
  int limit = 200000;

  void Wait(const std::vector<int>&, double seconds) override {
    if (++waits > limit) throw std::runtime_error("the door kept waiting with nothing left to happen");
    double until = clock_.now + seconds;
    for (double next : {keyboard_.NextEvent(), line ? line->NextEvent() : -1.0}) {
      if (next > clock_.now && next < until) until = next;
    }
    waited += until - clock_.now;
    clock_.now = until;
    // Real sockets behind a source (a monitor) are looked after on every wait.
    for (platform::WakeSource* source : std::vector<platform::WakeSource*>(Sources())) source->Service();
  }

 private:
  FakeClock& clock_;
  FakeKeyboard& keyboard_;
};

// Values the test chooses; after they run out, a fixed sequence.
class ScriptedRandom final : public door::RandomSource {
 public:
  std::deque<double> values;
  std::vector<double> seeds;
  void Reseed(double seed) override { seeds.push_back(seed); }
  double Next() override {
    if (values.empty()) return 0.5;
    const double value = values.front();
    values.pop_front();
    return value;
  }
  // The r that makes int(r * 6 + 1) give this face.
  static double Face(int face) { return (face - 1 + 0.5) / 6.0; }
  void Dice(int die1, int die2) {
    values.push_back(Face(die1));
    values.push_back(Face(die2));
  }
};

}  // namespace fakes
