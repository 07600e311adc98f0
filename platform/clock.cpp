/*
 * Gives SystemClock a seconds counter and wall-clock readings. The constructor pairs one local
 * time-of-day reading with one steady-clock reading, and Seconds adds the steady time elapsed
 * since then, so it never jumps back; Date and Time read the local wall clock afresh on each call
 * through localtime_r.
 */
#include "platform/clock.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace platform {
namespace {

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string TimeText(const TimeOfDay& time) {
  char text[32];
  // The % 100 keeps each field to its last two digits, e.g. 125 minutes prints as 25.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hours % 100, time.minutes % 100, time.seconds % 100);
  return text;
}

SystemClock::SystemClock() {
  const auto wall = std::chrono::system_clock::now();
  const std::time_t now = std::chrono::system_clock::to_time_t(wall);
  std::tm local{};
  localtime_r(&now, &local);
  const double fraction =
      std::chrono::duration<double>(wall - std::chrono::system_clock::from_time_t(now)).count();
  // Example: constructed at 13:02:03.25 this is 46923.25; the fraction is the part of a second
  // that to_time_t dropped.
  startSeconds_ = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  startMonotonic_ = MonotonicSeconds();
}

double SystemClock::Seconds() { return startSeconds_ + (MonotonicSeconds() - startMonotonic_); }

std::string SystemClock::Date() {
  const std::tm local = LocalNow();
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, (local.tm_year + 1900) % 10000);
  return text;
}

TimeOfDay SystemClock::Time() {
  const std::tm local = LocalNow();
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace platform
