/*
 * Checks door::ShowInstructions, which lists PIPTUM.TXT from the current directory in bright
 * white, pausing by page, and ends with an Enter prompt at row 22. In local play it counts lines
 * itself and pauses every twelfth line. For a remote caller the page length passed to Remote
 * decides where More prompts appear, and a nonstop answer can end them. A missing file raises
 * failure 53.
 */
#include "door/scores/instructions.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "door/framework/failure.hpp"
#include "door/scores/temp_current_directory.hpp"
#include "support/door_harness.hpp"

namespace {

using fakes::DoorHarness;
using fakes::Visible;

std::string Numbered(int n) { return std::string("Line ") + (n < 10 ? "0" : "") + std::to_string(n); }

// PIPTUM.TXT of `count` numbered lines, CR LF ends, in a fresh current directory.
struct InstructionsFile {
  scores_test::TempCurrentDirectory directory;
  explicit InstructionsFile(int count, const char* name = "PIPTUM.TXT") {
    std::ofstream out(directory.Path() / name, std::ios::binary);
    for (int n = 1; n <= count; ++n) out << Numbered(n) << "\r\n";
  }
};

// Restarting one character after each hit counts overlapping matches too.
std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

TEST(Instructions, EmptyFileShowsOnlyThePausePromptAtRowTwentyTwo) {
  InstructionsFile file(0);
  DoorHarness h;
  h.Local();
  h.keyboard.Type("\r");
  EXPECT_EQ(h.Run([&] { door::ShowInstructions(h.door); }), -1);
  for (int row = 1; row <= 21; ++row) EXPECT_EQ(h.screen.RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(h.screen.TextAt(22, 1, 28), "Press [ENTER] to continue...");
  // Both key queues being empty shows that the single Enter was consumed by the final prompt.
  EXPECT_FALSE(h.keyboard.ReadKey().has_value());
  EXPECT_TRUE(h.door.localKeys.empty());
}

TEST(Instructions, LinesAreShownInBrightWhiteAndTheFileNameInAnyCase) {
  // The lower-case file name must still be found.
  InstructionsFile file(3, "piptum.txt");
  DoorHarness h;
  h.Remote(false);
  h.line->Type("\r");
  door::ShowInstructions(h.door);
  EXPECT_EQ(h.screen.TextAt(1, 1, 7), "Line 01");
  EXPECT_EQ(h.screen.At(1, 1).fg, 15);
  EXPECT_EQ(h.screen.TextAt(3, 1, 7), "Line 03");
  // The last line is followed directly by the move to row 22 for the prompt.
  EXPECT_NE(h.Sent().find("Line 03\r\n\x1b[22;1H"), std::string::npos) << Visible(h.Sent());
}

TEST(Instructions, LocalPlayPausesOnItsOwnCountAfterEveryTwelfthLine) {
  // The clear counts two lines, so the first page holds eleven.
  InstructionsFile file(14);
  DoorHarness h;
  h.Local();
  h.keyboard.Type("\r\r");
  EXPECT_EQ(h.Run([&] { door::ShowInstructions(h.door); }), -1);
  EXPECT_EQ(h.screen.TextAt(11, 1, 7), "Line 11");
  EXPECT_EQ(h.screen.RowText(12), std::string(80, ' '));
  EXPECT_EQ(h.screen.TextAt(13, 1, 7), "More: (");
  EXPECT_EQ(h.screen.TextAt(14, 1, 7), "Line 12");
  EXPECT_EQ(h.screen.TextAt(16, 1, 7), "Line 14");
  EXPECT_EQ(h.screen.TextAt(22, 1, 28), "Press [ENTER] to continue...");
}

TEST(Instructions, NonstopAtTheViewersPauseDoesNotStopTheNextOne) {
  // Pauses after lines 11 and 23, then the final one.
  InstructionsFile file(28);
  DoorHarness h;
  h.Local();
  // The keys are n at each of the two More prompts, then Enter for the last prompt. If n had ended
  // the pausing, a key would be left over in the queues.
  h.keyboard.Type("n\rn\r\r");
  EXPECT_EQ(h.Run([&] { door::ShowInstructions(h.door); }), -1);
  EXPECT_FALSE(h.keyboard.ReadKey().has_value()) << "a pause was skipped";
  EXPECT_TRUE(h.door.localKeys.empty()) << "a pause was skipped";
}

TEST(Instructions, PageLengthTwentyFourPausesInWriteTextAndNonstopEndsThePauses) {
  InstructionsFile file(60);
  DoorHarness h;
  h.Remote(true, "24");
  h.line->Type("N\r\r");
  EXPECT_EQ(h.Run([&] { door::ShowInstructions(h.door); }), -1);
  const std::string sent = h.Sent();
  EXPECT_EQ(Count(sent, "More: ("), 1u) << Visible(sent);
  const auto more = sent.find("More: (");
  EXPECT_LT(sent.find(Numbered(10)), more);
  EXPECT_GT(sent.find(Numbered(11)), more);
  EXPECT_NE(sent.find(Numbered(60)), std::string::npos);
}

TEST(Instructions, PageLengthTwentyFiveLeavesThePausesToTheViewer) {
  InstructionsFile file(30);
  DoorHarness h;
  h.Remote(true, "25");
  h.line->Type("\r\r\r");
  EXPECT_EQ(h.Run([&] { door::ShowInstructions(h.door); }), -1);
  const std::string sent = h.Sent();
  ASSERT_EQ(Count(sent, "More: ("), 2u) << Visible(sent);
  const auto second = sent.find("More: (", sent.find("More: (") + 1);
  EXPECT_LT(sent.find(Numbered(23)), second);
  EXPECT_GT(sent.find(Numbered(24)), second);
}

TEST(Instructions, MissingFileIsFailureFiftyThree) {
  scores_test::TempCurrentDirectory empty;
  DoorHarness h;
  h.Local();
  try {
    door::ShowInstructions(h.door);
    ADD_FAILURE() << "no failure";
  } catch (const door::RuntimeFailure& failure) {
    EXPECT_EQ(failure.number, 53);
  }
}

}  // namespace
