/*
 * Tests of the main menu and the quit question, driven through a fake door harness. Each test
 * queues keys on the fake line, calls door::MainMenu or door::ConfirmQuit, and checks three
 * things: the returned choice, the cells of the emulated screen, and the raw bytes sent. Rejected
 * answers are checked by counting bells, prompts and form feeds in the sent stream.
 */
#include "door/scores/main_menu.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/door_harness.hpp"

namespace {

using door::MenuChoice;
using door::QuitAnswer;
using fakes::DoorHarness;
using fakes::Visible;

// Counts occurrences of needle by restarting each search one byte past the last hit, so
// overlapping matches count too: "aa" in "aaa" gives 2.
std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// The top and bottom borders put 28 copies of this byte between their two corner bytes, so each
// border spans 30 columns, from 26 to 55.
const std::string kRule(28, '\xCD');

TEST(MainMenu, DrawsTheFramedItemsAndPromptAtTheirPlaces) {
  DoorHarness h;
  // Remote(false) sets up a caller without ANSI, yet the last check shows the cursor move still
  // goes out with ESC.
  h.Remote(false);
  h.line->Type("3\r");
  EXPECT_EQ(door::MainMenu(h.door), MenuChoice::Instructions);

  EXPECT_EQ(h.screen.TextAt(8, 26, 30), "\xC9" + kRule + "\xBB");
  const char* items[] = {" 1.  Play Pipstumblers     ", " 2.  View Scores           ",
                         " 3.  Read Instructions     ", " 4.  Return to BBS         "};
  // Rows 9 to 12 hold one item each. Each row has 25 blanks, a side byte at column 26 and another
  // at 55, both in colour 9, and the item text from column 27 in colour 15.
  for (int i = 0; i < 4; ++i) {
    const int row = 9 + i;
    EXPECT_EQ(h.screen.TextAt(row, 1, 26), std::string(25, ' ') + "\xBA") << row;
    EXPECT_EQ(h.screen.TextAt(row, 27, 27), items[i]) << row;
    EXPECT_EQ(h.screen.TextAt(row, 54, 2), " \xBA") << row;
    EXPECT_EQ(h.screen.At(row, 26).fg, 9);
    EXPECT_EQ(h.screen.At(row, 28).fg, 15);
    EXPECT_EQ(h.screen.At(row, 55).fg, 9);
  }
  EXPECT_EQ(h.screen.TextAt(13, 26, 30), "\xC8" + kRule + "\xBC");
  EXPECT_EQ(h.screen.At(13, 26).fg, 9);
  // The prompt starts at column 27 on row 16 and is 25 characters long, so the echoed answer lands
  // at column 52, in colour 10.
  EXPECT_EQ(h.screen.TextAt(16, 1, 51), std::string(26, ' ') + "Enter your selection ==> ");
  EXPECT_EQ(h.screen.At(16, 27).fg, 15);
  EXPECT_EQ(h.screen.At(16, 52).ch, '3');
  EXPECT_EQ(h.screen.At(16, 52).fg, 10);
  // The menu's position goes out with ESC even to a caller without ANSI.
  EXPECT_NE(h.Sent().find("\x1b[8;26H"), std::string::npos) << Visible(h.Sent());
}

TEST(MainMenu, EachOfTheFourAnswersGivesItsChoice) {
  const std::pair<const char*, MenuChoice> cases[] = {
      {"1", MenuChoice::Play}, {"2", MenuChoice::Scores}, {"3", MenuChoice::Instructions}, {"4", MenuChoice::Quit}};
  // A fresh harness per answer keeps the bells of one case out of the count for the next.
  for (const auto& [answer, choice] : cases) {
    DoorHarness h;
    h.Remote();
    h.line->Type(std::string(answer) + "\r");
    EXPECT_EQ(door::MainMenu(h.door), choice) << answer;
    EXPECT_EQ(Count(h.Sent(), "\a"), 0u) << answer;
  }
}

TEST(MainMenu, AnyOtherAnswerRingsTheBellAndDrawsTheMenuAgain) {
  // Blanks before or after the digit, 5, an empty line, a word and a leading zero are all
  // rejected. Each is followed by "2", so the call ends on Scores after exactly one bell, two
  // prompts and two form feeds; the form feeds show that the whole menu is redrawn, not only the
  // prompt.
  for (const char* wrong : {"1 ", " 1", "5", "", "one", "01"}) {
    DoorHarness h;
    h.Remote();
    h.line->Type(std::string(wrong) + "\r2\r");
    EXPECT_EQ(door::MainMenu(h.door), MenuChoice::Scores) << '"' << wrong << '"';
    EXPECT_EQ(Count(h.Sent(), "\a"), 1u) << '"' << wrong << '"';
    EXPECT_EQ(Count(h.Sent(), "Enter your selection ==> "), 2u) << '"' << wrong << '"';
    EXPECT_EQ(Count(h.Sent(), "\f"), 2u) << "the whole menu is drawn again";
  }
}

TEST(ConfirmQuit, AsksAtRowTwelveAndTakesYOrNInEitherCase) {
  const std::pair<const char*, QuitAnswer> cases[] = {
      {"y", QuitAnswer::Yes}, {"Y", QuitAnswer::Yes}, {"n", QuitAnswer::No}, {"N", QuitAnswer::No}};
  for (const auto& [answer, expected] : cases) {
    DoorHarness h;
    h.Remote();
    h.line->Type(std::string(answer) + "\r");
    EXPECT_EQ(door::ConfirmQuit(h.door), expected) << answer;
    // The question starts at column 20 of row 12 in colour 9, and its "<Y/N>?" part starts at
    // column 47 (20 + 27) in colour 15. The 34-character question puts the echo at column 54.
    EXPECT_EQ(h.screen.TextAt(12, 20, 34), "Do you really want to quit <Y/N>? ");
    EXPECT_EQ(h.screen.At(12, 20).fg, 9);
    EXPECT_EQ(h.screen.At(12, 47).fg, 15);
    EXPECT_EQ(h.screen.At(12, 54).fg, 10) << "the answer's echo";
    EXPECT_EQ(Count(h.Sent(), "\a"), 0u);
  }
}

TEST(ConfirmQuit, AnythingButYOrNRingsTheBellAndAsksAgain) {
  DoorHarness h;
  h.Remote();
  // "yes" is rejected although it starts with y, because only a single letter is taken. The empty
  // line is rejected too, so the question appears three times and the bell rings twice before N is
  // accepted.
  h.line->Type("yes\r\rN\r");
  EXPECT_EQ(door::ConfirmQuit(h.door), QuitAnswer::No);
  EXPECT_EQ(Count(h.Sent(), "\a"), 2u);
  EXPECT_EQ(Count(h.Sent(), "Do you really want to quit "), 3u);
}

}  // namespace
