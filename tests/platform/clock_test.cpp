/*
 * Checks that SystemClock's time of day, converted to seconds, agrees with Seconds(), that Date()
 * has the form dd-dd-dddd, and that Seconds() keeps advancing across a 50 ms sleep. TimeText is
 * checked to pad every field to two digits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "platform/clock.hpp"

namespace {

TEST(SystemClock, ReadsTheWallClockAndKeepsCountingOnTheMonotonicOne) {
  platform::SystemClock clock;
  const platform::TimeOfDay time = clock.Time();
  const double seconds = clock.Seconds();
  // 18:30:00 gives 18 × 3600 + 30 × 60 = 66600.
  const double wall = time.hours * 3600.0 + time.minutes * 60.0 + time.seconds;
  // Same second of the day, unless the reading straddled a second or midnight.
  EXPECT_TRUE(std::abs(seconds - wall) < 2.0 || wall < 2.0) << seconds << " vs " << wall;
  EXPECT_TRUE(std::regex_match(clock.Date(), std::regex(R"(\d\d-\d\d-\d\d\d\d)"))) << clock.Date();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Asks for 40 ms after a 50 ms sleep, leaving 10 ms of slack.
  EXPECT_GE(clock.Seconds() - seconds, 0.04);
}

TEST(TimeText, TwoDigitsEach) {
  EXPECT_EQ(platform::TimeText({18, 30, 0}), "18:30:00");
  EXPECT_EQ(platform::TimeText({0, 7, 9}), "00:07:09");
}

}  // namespace
