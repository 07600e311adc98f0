#pragma once
#include <string>

namespace platform {

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the midnight that began the run's first day, with a fraction. Keeps counting
  // past the next midnight (86400 and up) so that deadlines taken before it still fire.
  virtual double Seconds() = 0;
  // The wall-clock date "MM-DD-YYYY".
  virtual std::string Date() = 0;
  // The wall-clock time of day.
  virtual TimeOfDay Time() = 0;
};

// "hh:mm:ss"
std::string TimeText(const TimeOfDay& time);

// The system's clock. Seconds() runs on the monotonic clock from the wall-clock reading taken
// at construction, so a call across midnight or a clock change cannot stop a deadline.
class SystemClock final : public Clock {
 public:
  SystemClock();
  double Seconds() override;
  std::string Date() override;
  TimeOfDay Time() override;

 private:
  double startSeconds_;
  double startMonotonic_;
};

}  // namespace platform
