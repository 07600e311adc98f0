/*
 * End-to-end tests of door::RunDoor in a temporary directory holding a score file, an instructions
 * file and a configuration. Each test queues the keys of a whole call (title, greeting, menu
 * choices, game moves and answers) before running, then checks the exit status, what was drawn or
 * sent, and which files exist afterwards. Menu visits and a quit from the menu leave the score
 * file as it was and write no bulletin, while a finished or quit game saves the caller's score and
 * writes both bulletin files.
 */
#include "door/scores/program_flow.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "door/scores/bulletins.hpp"
#include "door/scores/temp_current_directory.hpp"
#include "support/door_harness.hpp"

namespace {

using fakes::DoorHarness;
using fakes::Visible;

// A score file with only its first line: an empty last-month name and a score of 0.
const std::string kEmptyScores = "\"\",0\r\n";

std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// A door directory as a call finds it: score file, instructions, configuration naming the
// two bulletins.
struct DoorDirectory {
  scores_test::TempCurrentDirectory directory;
  DoorDirectory() {
    // Every file is written under directory.Path() in binary mode, so the CR LF line ends reach
    // the door exactly as given.
    Write("PIPTUM.SCO", kEmptyScores);
    Write("PIPTUM.TXT", "Tiles and dice.\r\nType E to end a round.\r\n");
    Write("PIPTUM.CFG", "2\r\nTest BBS\r\nSam\r\nSysop\r\nC:\\BBS\\DOOR.SYS\r\n2400\r\nPIPTUM.SCR\r\nPIPTUM.BBS\r\n\r\n");
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(directory.Path() / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(directory.Path() / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(directory.Path() / name); }
};

// The Enters consumed before the first menu prompt.
constexpr const char* kThroughTitleAndGreeting = "\r\r\r";

TEST(ProgramFlow, LocalWalkThroughEveryMenuChoiceAndOut) {
  DoorDirectory dir;
  DoorHarness h;
  h.Local();
  h.keyboard.Type(kThroughTitleAndGreeting);
  // The keys are: 2 and Enter, then Enter past the board; 3 and Enter past the instructions; 2
  // again; 4 then n to stay; 9, which is rejected and redraws the menu; and 4 then y to leave.
  h.keyboard.Type("2\r\r3\r\r2\r\r4\rn\r9\r4\ry\r");
  EXPECT_EQ(h.Run([&] { door::RunDoor(h.door); }), 0);
  // Every queued key must be used up; a leftover would mean the flow asked for fewer answers than
  // expected.
  EXPECT_FALSE(h.keyboard.ReadKey().has_value());
  EXPECT_TRUE(h.door.localKeys.empty());
  // The goodbye follows the quit question's answer.
  EXPECT_EQ(h.screen.TextAt(14, 1, 42), "\xAE Closing Door and Returning to BBS .... \xAF");
  EXPECT_EQ(h.screen.TextAt(12, 20, 27), "Do you really want to quit ");
  EXPECT_EQ(dir.Read("PIPTUM.SCO"), kEmptyScores) << "a call without a game saves nothing";
  EXPECT_FALSE(dir.Has("PIPTUM.SCR"));
}

TEST(ProgramFlow, QuitFromTheMenuWritesNoBulletinAndShowsNoClosingScreen) {
  DoorDirectory dir;
  DoorHarness h;
  h.Remote();
  h.line->Type(kThroughTitleAndGreeting);
  // "yes" is rejected once, so the quit question appears twice before Y ends the call.
  h.line->Type("4\ryes\rY\r");
  EXPECT_EQ(h.Run([&] { door::RunDoor(h.door); }), 0);
  const std::string sent = h.Sent();
  EXPECT_EQ(Count(sent, "Do you really want to quit "), 2u);
  // The closing screen with the BBS name follows only a game; a quit from the menu shows just the
  // goodbye line.
  EXPECT_EQ(sent.find("\xAETest BBS"), std::string::npos) << Visible(sent);
  EXPECT_NE(sent.find("Closing Door and Returning to "), std::string::npos);
  EXPECT_FALSE(dir.Has("PIPTUM.SCR"));
  EXPECT_FALSE(dir.Has("PIPTUM.BBS"));
  EXPECT_EQ(dir.Read("PIPTUM.SCO"), kEmptyScores);
}

TEST(ProgramFlow, AWholeGameEndsAtTheClosingScreenAfterSavingAndWritingBulletins) {
  DoorDirectory dir;
  DoorHarness h;
  h.Remote();
  h.random.Dice(4, 5);  // round 1: take 4 and 5, then end the round at the next roll
  h.line->Type(kThroughTitleAndGreeting);
  // The keys are: 1 to play, take tiles 4 and 5, E to end the round, then Enter after its score.
  // Rounds 2 to 5 then end at once with E.
  h.line->Type("1\r45\re\r\r");
  for (int round = 2; round <= 5; ++round) h.line->Type("e\r\r");
  h.line->Type("y\r\r\r");  // the score board, then the closing screen
  EXPECT_EQ(h.Run([&] { door::RunDoor(h.door); }), 0);

  const std::string sent = h.Sent();
  EXPECT_EQ(Count(sent, "Enter your selection ==> "), 1u) << "the menu never comes back after a game";
  // The total is 90: round 1's 4 and 5 score 90 and the four empty rounds add nothing.
  EXPECT_NE(sent.find("You got a \x1b[1;32;40m90\x1b[1;37;40m total score for this game."), std::string::npos)
      << Visible(sent);
  // The saved line holds the remote caller's name, the game total, 0 perfect rounds and the
  // harness's date.
  EXPECT_EQ(dir.Read("PIPTUM.SCO"), kEmptyScores + "\"Jane Caller\",90,0,\"12-10-1993\"\r\n");
  EXPECT_EQ(h.door.scores.AccountBalance, 90);

  // Score board, then bulletins, then the closing screen in the bulletins' colours.
  const auto board = sent.find("Pipstumblers Scores");
  const auto closing = sent.find("\x1b[37;40mReturning to \x1b[34;40m\xAE\x1b[32;40mTest BBS");
  ASSERT_NE(board, std::string::npos);
  ASSERT_NE(closing, std::string::npos);
  // The score board must come before the closing screen in the sent bytes.
  EXPECT_LT(board, closing);
  EXPECT_NE(dir.Read("PIPTUM.SCR").find("Jane Caller"), std::string::npos);
  EXPECT_NE(dir.Read("PIPTUM.BBS").find("Jane Caller"), std::string::npos);
}

TEST(ProgramFlow, QuitDuringAGameSavesItAndSkipsTheBoardOnN) {
  DoorDirectory dir;
  DoorHarness h;
  h.Remote();
  h.line->Type(kThroughTitleAndGreeting);
  h.line->Type("1\re\r\rq\rn\r\r");  // round 1 ended at once, quit in round 2
  EXPECT_EQ(h.Run([&] { door::RunDoor(h.door); }), 0);

  const std::string sent = h.Sent();
  // Quitting in round 2 still ends the game: a score of 0 is saved, and both bulletins are written
  // with exactly the text the bulletin functions make from the final table.
  EXPECT_EQ(sent.find("Pipstumblers Scores"), std::string::npos) << "N skips the score board";
  EXPECT_NE(sent.find("Game complete.  Do you wish to see the scores (Y/N)? "), std::string::npos);
  EXPECT_NE(sent.find("Returning to "), std::string::npos);
  EXPECT_EQ(dir.Read("PIPTUM.SCO"), kEmptyScores + "\"Jane Caller\",0,0,\"12-10-1993\"\r\n");
  EXPECT_EQ(dir.Read("PIPTUM.BBS"), door::PlainBulletinText(h.door.scores));
  EXPECT_EQ(dir.Read("PIPTUM.SCR"), door::AnsiBulletinText(h.door.scores));
}

}  // namespace
