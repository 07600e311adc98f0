#include "door/scores/bulletins.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "door/framework/failure.hpp"
#include "door/scores/closing_screen.hpp"
#include "door/scores/temp_current_directory.hpp"
#include "support/door_harness.hpp"

namespace {

using fakes::DoorHarness;
using fakes::Visible;

const std::string kBlue = "\x1b[34;40m";
const std::string kGreen = "\x1b[32;40m";
const std::string kRed = "\x1b[31;40m";
const std::string kWhite = "\x1b[37;40m";
const std::string kRule(72, '\xCD');
const std::string kHeader = "Player Name                 Score        Perfect Rounds  Last Played";

std::string Blanks(int count) { return std::string(count, ' '); }

door::ScoreTable ThreeEntries() {
  door::ScoreTable table;
  table.LastMonthName = "Zed Winner";
  table.LastMonthScore = 12345;
  // The 22-character name is one short of the 23-column name field, so it gets a single blank of
  // padding. 1,200,000 checks that more than one comma is placed.
  table.Entries = {{"SysOp", 1200000, 3, "12-10-1993"},
                   {"Abcdefghijklmnopqrstuv", 1450, 1, "12-09-1993"},
                   {"Jones, Bob", 0, 0, "12-01-1993"}};
  return table;
}

// Counts CR LF pairs, stepping past each one so no pair is counted twice.
std::size_t LineCount(const std::string& text) {
  std::size_t count = 0;
  for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++count;
  return count;
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AnsiBulletin, ThreeEntriesByteForByte) {
  // In an entry row, the name is padded to 23 columns, followed by 5 blanks, the amount padded to
  // 20 ("$1,450" plus 14), perfect rounds padded to 9 ("3" plus 8), and the date. In ANSI each row
  // opens with white and 6 blanks.
  const std::string expected =
      "\r\n"
      "\r\n" +
      kWhite + "\r\n" +  //
      Blanks(28) + "Pipstumblers Top Scorers" + kGreen + "\r\n" +
      Blanks(22) + "Last Month's Pipstumblers High Scorer\r\n" +  //
      kBlue + Blanks(28) + "Zed Winner with $12,345\r\n" +             //
      kRed + Blanks(5) + kRule + "\r\n" +                               //
      kBlue + Blanks(6) + kHeader + "\r\n" +                            //
      kRed + Blanks(5) + kRule + "\r\n" +                               //
      kWhite + Blanks(6) + "SysOp" + Blanks(18) + Blanks(5) + "$1,200,000" + Blanks(10) + "3" + Blanks(8) +
      "12-10-1993\r\n" +  //
      kWhite + Blanks(6) + "Abcdefghijklmnopqrstuv " + Blanks(5) + "$1,450" + Blanks(14) + "1" + Blanks(8) +
      "12-09-1993\r\n" +  //
      kWhite + Blanks(6) + "Jones, Bob" + Blanks(13) + Blanks(5) + "$0" + Blanks(18) + "0" + Blanks(8) +
      "12-01-1993\r\n" +
      "\r\n";
  const std::string text = door::AnsiBulletinText(ThreeEntries());
  EXPECT_EQ(Visible(text), Visible(expected));
  EXPECT_EQ(LineCount(text), 13u);
}

TEST(PlainBulletin, ThreeEntriesByteForByte) {
  // The plain form starts with a form feed and puts the last month's winner on the same line as
  // its heading. Its entry rows are indented by 12 instead of 6.
  const std::string expected =
      "\f\r\n" + Blanks(28) + "Pipstumblers Top Scorers\r\n" +
      "\r\n"
      "\r\n" +
      Blanks(10) + "Last Month's Pipstumblers High Scorer Zed Winner with $12,345\r\n" +  //
      Blanks(5) + kRule + "\r\n" +                                                          //
      Blanks(7) + kHeader + "\r\n" +                                                        //
      Blanks(5) + kRule + "\r\n" +                                                          //
      "\r\n" +                                                                              //
      Blanks(12) + "SysOp" + Blanks(18) + Blanks(5) + "$1,200,000" + Blanks(10) + "3" + Blanks(8) +
      "12-10-1993\r\n" +  //
      Blanks(12) + "Abcdefghijklmnopqrstuv " + Blanks(5) + "$1,450" + Blanks(14) + "1" + Blanks(8) +
      "12-09-1993\r\n" +  //
      Blanks(12) + "Jones, Bob" + Blanks(13) + Blanks(5) + "$0" + Blanks(18) + "0" + Blanks(8) + "12-01-1993\r\n" +
      "\r\n";
  const std::string text = door::PlainBulletinText(ThreeEntries());
  EXPECT_EQ(Visible(text), Visible(expected));
  EXPECT_EQ(LineCount(text), 13u);
}

// With no entries and an empty name, the last-month line still reads " with $0". Its lead changes
// with the line's length: 36 blanks in ANSI and 17 in plain, against 28 and 10 for "Zed Winner
// with $12,345".
TEST(Bulletins, EmptyTableKeepsTheHeadingsWithAnEmptyLastMonthName) {
  const door::ScoreTable empty;
  EXPECT_EQ(Visible(door::AnsiBulletinText(empty)),
            Visible("\r\n\r\n" + kWhite + "\r\n" + Blanks(28) + "Pipstumblers Top Scorers" + kGreen + "\r\n" +
                    Blanks(22) + "Last Month's Pipstumblers High Scorer\r\n" + kBlue + Blanks(36) + " with $0\r\n" +
                    kRed + Blanks(5) + kRule + "\r\n" + kBlue + Blanks(6) + kHeader + "\r\n" + kRed + Blanks(5) +
                    kRule + "\r\n\r\n"));
  EXPECT_EQ(Visible(door::PlainBulletinText(empty)),
            Visible("\f\r\n" + Blanks(28) + "Pipstumblers Top Scorers\r\n\r\n\r\n" + Blanks(17) +
                    "Last Month's Pipstumblers High Scorer  with $0\r\n" + Blanks(5) + kRule + "\r\n" + Blanks(7) +
                    kHeader + "\r\n" + Blanks(5) + kRule + "\r\n\r\n\r\n"));
}

TEST(Bulletins, ColumnsOfTheAnsiAndPlainEntryRows) {
  door::ScoreTable table;
  // A 23-character name fills its field exactly. The $ therefore lands at column 6 + 23 + 5 + 1 =
  // 35 in ANSI and at 12 + 23 + 5 + 1 = 41 in plain.
  table.Entries = {{"Abcdefghijklmnopqrstuvw", 1200000, 12, "12-10-1993"}};  // 23 characters
  const std::string ansi = door::AnsiBulletinText(table);
  // The last white code in the ANSI text opens the only entry row.
  const std::string ansiRow = ansi.substr(ansi.rfind(kWhite) + kWhite.size());
  EXPECT_EQ(ansiRow.find("Abc") + 1, 7u);
  EXPECT_EQ(ansiRow.find('$') + 1, 35u);
  EXPECT_EQ(ansiRow.substr(34, 20), "$1,200,000          ");
  const std::string plain = door::PlainBulletinText(table);
  // Backing up the 12 blanks of indent from the name gives the start of the plain row.
  const std::string plainRow = plain.substr(plain.find("Abc") - 12);
  EXPECT_EQ(plainRow.find('$') + 1, 41u);
  // The 20-column amount field puts perfect rounds at column 61, and their 9-column field puts the
  // date at 70.
  EXPECT_EQ(plainRow.find("12 ") + 1, 61u);
  EXPECT_EQ(plainRow.find("12-10") + 1, 70u);
}

// A call ended after a game: configuration lines 7 and 8 name the bulletins.
struct BulletinCall {
  scores_test::TempCurrentDirectory directory;
  DoorHarness h;
  explicit BulletinCall(bool ansi = false) {
    std::filesystem::create_directory(directory.Path() / "bull");
    h.Remote(ansi);
    h.door.scores = ThreeEntries();
    h.door.ConfigLines = {"2", "Test BBS", "", "", "", "", "BULL\\PIPTUM.SCR", "bull\\piptum.bbs", "", ""};
  }
  std::filesystem::path Ansi() const { return directory.Path() / "bull" / "PIPTUM.SCR"; }
  std::filesystem::path Plain() const { return directory.Path() / "bull" / "piptum.bbs"; }
};

TEST(WriteBulletins, WritesBothFilesAtTheConfiguredPaths) {
  BulletinCall call;
  EXPECT_EQ(call.h.Run([&] { door::WriteBulletins(call.h.door); }), -1);
  EXPECT_EQ(FileText(call.Ansi()), door::AnsiBulletinText(ThreeEntries()));
  EXPECT_EQ(FileText(call.Plain()), door::PlainBulletinText(ThreeEntries()));
  // The default BulletinCall is a plain caller, whose screen clear starts with a form feed.
  EXPECT_EQ(call.h.Sent().rfind("\f\r\n", 0), 0u) << "the screen is cleared first";
}

TEST(WriteBulletins, ReplacesOlderBulletinsWhole) {
  BulletinCall call;
  {
    std::ofstream old(call.Ansi(), std::ios::binary);
    // An older, larger file must be cut down rather than partly overwritten, so the whole content
    // is compared.
    old << std::string(10000, 'x');
  }
  door::WriteBulletins(call.h.door);
  EXPECT_EQ(FileText(call.Ansi()), door::AnsiBulletinText(ThreeEntries()));
}

TEST(WriteBulletins, NoFileInLocalPlayOrWithoutLineSeven) {
  for (const bool local : {true, false}) {
    BulletinCall call;
    if (local) {
      call.h.door.info.CommandLine = "LOCAL";
    } else {
      call.h.door.ConfigLines[6].clear();
    }
    EXPECT_EQ(call.h.Run([&] { door::WriteBulletins(call.h.door); }), -1);
    EXPECT_FALSE(std::filesystem::exists(call.Ansi())) << local;
    EXPECT_FALSE(std::filesystem::exists(call.Plain())) << local;
  }
  BulletinCall shortConfig;
  shortConfig.h.door.ConfigLines.resize(3);
  EXPECT_EQ(shortConfig.h.Run([&] { door::WriteBulletins(shortConfig.h.door); }), -1);
}

TEST(WriteBulletins, AnUnwritableSecondPathFailsAfterTheFirstIsWritten) {
  const struct {
    const char* line8;
    int failure;  // 0: any failure number
  } cases[] = {{"", door::failure::kBadFileName}, {"NOWHERE\\PIPTUM.BBS", 0}};
  for (const auto& c : cases) {
    BulletinCall call;
    call.h.door.ConfigLines[7] = c.line8;
    try {
      door::WriteBulletins(call.h.door);
      ADD_FAILURE() << "no failure for line 8 \"" << c.line8 << '"';
    } catch (const door::RuntimeFailure& failure) {
      if (c.failure != 0) {
        EXPECT_EQ(failure.number, c.failure);
      }
    }
    EXPECT_EQ(FileText(call.Ansi()), door::AnsiBulletinText(ThreeEntries())) << c.line8;
  }
}

TEST(WriteBulletins, LaterMessagesReachEvenAPlainCallerInTheBulletinColours) {
  for (const bool ansi : {false, true}) {
    BulletinCall call(ansi);
    // With no configuration no file is written, but the colour strings are still set, and the
    // closing screen then uses them even for a plain caller.
    call.h.door.ConfigLines.clear();
    call.h.line->Type("\r");
    door::WriteBulletins(call.h.door);
    call.h.TakeSent();
    door::ClosingScreen(call.h.door);
    EXPECT_NE(call.h.Sent().find(kWhite + "Returning to " + kBlue + "\xAE" + kGreen + "Test BBS" + kBlue + "\xAF" +
                                 kWhite + " ..."),
              std::string::npos)
        << Visible(call.h.Sent());
    const auto& colours = call.h.door.term.ColourStrings;
    // These two entries are replaced whatever the caller's mode, c12_0 with the same red the ANSI
    // bulletin uses.
    EXPECT_EQ(colours[static_cast<std::size_t>(door::Colour::c12_0)], kRed);
    EXPECT_EQ(colours[static_cast<std::size_t>(door::Colour::c14_0)], "\x1b[33;40m");
    // The other three keep what the caller's mode gave them.
    EXPECT_EQ(colours[static_cast<std::size_t>(door::Colour::c4_0)], ansi ? "\x1b[0;31;40m" : "");
  }
}

}  // namespace
