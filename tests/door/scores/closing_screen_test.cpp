/*
 * Checks the screen that sends the player back. It shows "Returning to" and a name between two
 * guillemet bytes at row 12, column 15, then an Enter prompt at row 14, column 15; in local play
 * the name is "Your Computer".
 */
#include "door/scores/closing_screen.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/door_harness.hpp"

namespace {

using fakes::DoorHarness;
using fakes::Visible;

TEST(ClosingScreen, LocalPlayShowsYourComputerBetweenTheGuillemets) {
  DoorHarness h;
  h.Local();
  h.keyboard.Type("\r");
  EXPECT_EQ(h.Run([&] { door::ClosingScreen(h.door); }), -1);
  const std::string expected = "Returning to \xAEYour Computer\xAF ...";
  EXPECT_EQ(h.screen.TextAt(12, 15, static_cast<int>(expected.size())), expected);
  EXPECT_EQ(h.screen.At(12, 15).fg, 15);
  // "Returning to " fills columns 15 to 27, so the opening guillemet is at 28 and the 13-character
  // name runs from 29 to 41.
  EXPECT_EQ(h.screen.At(12, 28).fg, 9);
  EXPECT_EQ(h.screen.At(12, 29).fg, 10);
  EXPECT_EQ(h.screen.At(12, 42).fg, 9);
  EXPECT_EQ(h.screen.At(12, 43).fg, 15);
  EXPECT_EQ(h.screen.TextAt(14, 15, 28), "Press [ENTER] to continue...");
}

// These cursor positions carry ESC even for a plain caller, unlike the prompt rows of a round.
TEST(ClosingScreen, CallerGetsBothPositionsWithEscEvenWithoutAnsi) {
  DoorHarness h;
  h.Remote(false);
  h.line->Type("\r");
  door::ClosingScreen(h.door);
  const std::string expected = "\x1b[12;15HReturning to \xAETest BBS\xAF ...\r\n\x1b[14;15H";
  EXPECT_EQ(Visible(h.Sent().substr(0, expected.size())), Visible(expected));
}

}  // namespace
