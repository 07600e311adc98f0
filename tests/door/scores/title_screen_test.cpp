/*
 * Tests the intro and title screens through a DoorHarness, either on the local console (Local,
 * read back from h.screen) or over a remote line whose sent bytes are checked directly or replayed
 * into a VtermScreen. Each test types its Enters before calling the screen function, so every
 * pause is answered from the queued keys. Run wraps a call, and these tests expect it to return
 * -1. ShowTitlePage feeds only the bytes before the final form feed, so the caller's view of the
 * title page is still there to check.
 */
#include "door/scores/title_screen.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/door_harness.hpp"
#include "support/vterm_screen.hpp"

namespace {

using fakes::DoorHarness;

TEST(IntroScreen, DrawsTheGlassInLightBlueAndThePresenterOnRowEighteen) {
  DoorHarness h;
  h.Local();
  h.keyboard.Type("\r");
  // One Enter answers the intro's single "Press [ENTER]" pause.
  EXPECT_EQ(h.Run([&] { door::IntroScreen(h.door); }), -1);

  const struct {
    int row;
    int column;
    std::string text;
  } glass[] = {
      {5, 33, "\xDB" + std::string(13, ' ') + "\xDB"},
      {6, 33, "\xDB" + std::string(13, ' ') + "\xDB"},
      {7, 34, "\xDB" + std::string(11, ' ') + "\xDB"},
      {8, 35, "\xDB" + std::string(9, ' ') + "\xDB"},
      {9, 36, "\xDB" + std::string(7, ' ') + "\xDB"},
      {10, 37, "\xDB\xDC\xDC \xDC\xDC\xDB"},
      {11, 39, "\xDB \xDB"},
      {12, 39, "\xDB \xDB"},
      {13, 39, "\xDB \xDB"},
      {14, 37, "\xDC\xDF   \xDF\xDC"},
      {15, 35, "\xDC\xDF" + std::string(7, ' ') + "\xDF\xDC"},
      {16, 34, std::string(13, '\xDF')},
  };
  // Worked case: row 5 starts at column 33 with width 15, so it ends at 47, which equals 80 - 33.
  for (const auto& line : glass) {
    const int width = static_cast<int>(line.text.size());
    EXPECT_EQ(h.screen.TextAt(line.row, line.column, width), line.text) << line.row;
    // Every column left of the glass must be blank, so nothing is drawn before the shape on that
    // row.
    EXPECT_EQ(h.screen.TextAt(line.row, 1, line.column - 1), std::string(line.column - 1, ' ')) << line.row;
    EXPECT_EQ(h.screen.At(line.row, line.column).fg, 9) << line.row;
    // Centred on column 40.
    EXPECT_EQ(line.column + width - 1, 80 - line.column) << line.row;
  }
  const std::string presents = "Vostrel Systems International Presents...";
  // The presenter line is 20 blanks, then the text starting at column 21.
  EXPECT_EQ(h.screen.TextAt(18, 1, 20 + static_cast<int>(presents.size())), std::string(20, ' ') + presents);
  EXPECT_EQ(h.screen.At(18, 21).fg, 7);
  EXPECT_EQ(h.screen.TextAt(22, 5, 28), "Press [ENTER] to continue...");
  EXPECT_EQ(h.screen.TextAt(24, 2, 5), "SysOp");
}

TEST(IntroScreen, SendsTheFormFeedInBrightWhite) {
  DoorHarness h;
  h.Remote();
  h.line->Type("\r");
  door::IntroScreen(h.door);
  // rfind with position 0 checks a prefix: bright white on black is set before the form feed, then
  // the ANSI clear and home follow.
  EXPECT_EQ(h.Sent().rfind("\x1b[1;37;40m\f\x1b[2J\x1b[H\r\n", 0), 0u) << fakes::Visible(h.Sent().substr(0, 40));
  EXPECT_NE(h.Sent().find("[5;33H\x1b[1;34;40m\xDB"), std::string::npos);
}

// The title page as the caller saw it before the last clear of the title sequence.
void ShowTitlePage(DoorHarness& h, testsupport::VtermScreen& caller) {
  // Two Enters, one for each pause in the title sequence.
  h.line->Type("\r\r");
  door::TitleScreen(h.door);
  const std::string sent = h.Sent();
  // Without any form feed there is no title page to cut out, so the assertion stops the helper.
  const auto lastClear = sent.rfind('\f');
  ASSERT_NE(lastClear, std::string::npos);
  caller.Feed(sent.substr(0, lastClear));
}

TEST(TitleScreen, ShowsTitleVersionAndTheLineForTheBbsType) {
  const struct {
    const char* type;
    const char* line;  // nullptr: no BBS line
    int column;
  } cases[] = {
      {"1", "A door game for Wildcat Version 1.xx/2.xx", 21},
      {"2", "A door game for Wildcat Version 3.0 & Other BBS'", 17},
      {"3", nullptr, 0},
      {"", nullptr, 0},
      {"2 ", nullptr, 0},
  };
  // Only the exact strings "1" and "2" get a BBS line; "3", empty and "2 " with its trailing space
  // leave row 12 blank.
  for (const auto& c : cases) {
    DoorHarness h;
    h.Remote();
    h.door.info.BbsType = c.type;
    testsupport::VtermScreen caller;
    ShowTitlePage(h, caller);

    EXPECT_EQ(caller.TextAt(8, 35, 12), "PIPSTUMBLERS") << c.type;
    EXPECT_EQ(caller.TextAt(8, 1, 34), std::string(34, ' '));
    EXPECT_EQ(caller.PcForeground(8, 35), 10);
    EXPECT_EQ(caller.TextAt(10, 35, 11), "Version 2.1");
    EXPECT_EQ(caller.PcForeground(10, 35), 9);
    if (c.line) {
      const std::string line = c.line;
      // For type "1" this is 20 blanks followed by the line, which starts at column 21.
      EXPECT_EQ(caller.TextAt(12, 1, c.column - 1 + static_cast<int>(line.size())),
                std::string(c.column - 1, ' ') + line)
          << c.type;
      EXPECT_EQ(caller.PcForeground(12, c.column), 4);
    } else {
      EXPECT_EQ(caller.TextAt(12, 1, 80), std::string(80, ' ')) << '"' << c.type << '"';
    }
    EXPECT_EQ(caller.TextAt(22, 1, 28), "Press [ENTER] to continue...") << c.type;
  }
}

TEST(TitleScreen, PictureGoesWithTheCallersPrefixTheTitlePageWithEsc) {
  DoorHarness h;
  h.Remote(false);
  h.line->Type("\r\r");
  door::TitleScreen(h.door);
  const std::string sent = h.Sent();
  // The picture's cursor moves are matched as "[row;colH" right after CRLF with no Esc byte, while
  // the title page's moves at 135 and 136 carry the Esc.
  EXPECT_NE(sent.find("\r\n[5;33H\xDB"), std::string::npos) << fakes::Visible(sent);
  EXPECT_NE(sent.find("\r\n[22;5HPress ["), std::string::npos);
  EXPECT_NE(sent.find("\x1b[8;1H" + std::string(34, ' ') + "PIPSTUMBLERS\r\n"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[22;1HPress ["), std::string::npos);
}

TEST(TitleScreen, EndsWithBothScreensCleared) {
  DoorHarness h;
  h.Remote();
  h.line->Type("\r\r");
  EXPECT_EQ(h.Run([&] { door::TitleScreen(h.door); }), -1);
  // Rows 24 and 25 are left out of this check.
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(h.screen.RowText(row), std::string(80, ' ')) << row;
  testsupport::VtermScreen caller;
  // This feed includes the final clear, unlike ShowTitlePage, so row 8 must be blank.
  caller.Feed(h.Sent());
  EXPECT_EQ(caller.TextAt(8, 1, 80), std::string(80, ' '));
}

}  // namespace
