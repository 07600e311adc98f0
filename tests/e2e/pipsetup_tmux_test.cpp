// pipsetup run at an 80x25 terminal in tmux, typed at like a sysop would.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "common/text_format.hpp"
#include "e2e/tmux_session.hpp"
#include "support/pty_process.hpp"

namespace e2e_test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so CR LF line ends are compared exactly. A missing file gives
// an empty string, which ExitStatus reads as "not written yet".
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts each captured row on its own line, for failure messages.
std::string Joined(const std::vector<std::string>& screen) {
  std::string text;
  for (const std::string& row : screen) text += row + "\n";
  return text;
}

// A caller's DOOR.SYS: COM1 at 19200, 8 data bits, 30 minutes left, ANSI, 24 lines a page.
const char kDoorSys[] =
    "COM1:\r\n19200\r\n8\r\n1\r\n19200\r\nY\r\nY\r\nY\r\nY\r\nJane Caller\r\nTown\r\n555\r\n555\r\n"
    "pw\r\n0\r\n1\r\n01-01-2024\r\n1800\r\n30\r\nGR\r\n24\r\n";

// The door started the way the batch file starts it finds its configuration, the drop file and
// the score file, and gets the caller to its menu and back to the BBS without a failure.
void ExpectTheDoorStarts(const fs::path& door) {
  // DOOR.SYS goes in drop/ because the setup run answered "drop" as its path, and PIPTUM.CFG
  // records that as DROP\DOOR.SYS, relative to the door directory.
  fs::create_directory(door / "drop");
  std::ofstream(door / "drop" / "DOOR.SYS", std::ios::binary) << kDoorSys;
  // Starts the door with the config name relative to the door directory, the same way DOOR5.BAT's
  // "PIPTUM PIPTUM.CFG" line does.
  testsupport::PtyProcess piptum({PIPTUM_BINARY, "--stdio", "PIPTUM.CFG"}, door.string());
  // Enter takes the caller past each pause of the title; one too many only redraws the menu.
  bool atMenu = false;
  // Up to 25 tries of 0.7 seconds each. Every miss sends one Enter.
  for (int attempt = 0; attempt < 25 && !atMenu; ++attempt) {
    atMenu = piptum.ReadUntil("Enter your selection", 0.7);
    if (!atMenu) piptum.Write("\r");
  }
  ASSERT_TRUE(atMenu) << piptum.Transcript();
  // Menu choice 4 asks whether to quit, and Y ends the door. The door must then exit 0 without
  // writing DPERR.LOG, whose contents are printed if it exists.
  piptum.Write("4\r");
  ASSERT_TRUE(piptum.ReadUntil("<Y/N>? ", 5)) << piptum.Transcript();
  piptum.Write("Y\r");
  const auto status = piptum.WaitExit(10);
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->signalled);
  EXPECT_EQ(status->code, 0);
  EXPECT_FALSE(fs::exists(door / "DPERR.LOG")) << FileBytes(door / "DPERR.LOG");
}

class PipsetupTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    // mkdtemp fills in the XXXXXX in place. base_ holds the tmux socket, the status file and the
    // door directory, so TearDown can remove them all at once.
    std::string pattern = (fs::temp_directory_path() / "pipsetup-e2e-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    door_ = base_ / "door";
    fs::create_directory(door_);
    // After pipsetup ends, the shell writes its exit code to the status file. This lets the test
    // read the code even though the tmux pane's program has gone.
    const std::string command = "cd '" + door_.string() + "' && '" + PIPSETUP_BINARY + "'; echo $? > '" +
                                (base_ / "status").string() + "'";
    session_ = std::make_unique<TmuxSession>(command, (base_ / "tmux").string());
  }

  void TearDown() override {
    // Ends the tmux session before deleting the directory that holds its socket.
    session_.reset();
    std::error_code ignored;
    // base_ is still empty if SetUp skipped before mkdtemp, so there is nothing to remove.
    if (!base_.empty()) fs::remove_all(base_, ignored);
  }

  // Waits for the text (CP437) at the row and column; fails with the screen shown.
  void Expect(int row, int column, std::string_view text) {
    EXPECT_TRUE(session_->WaitFor(row, column, Shown(text)))
        << "expected at " << row << "," << column << ": " << text << "\n" << Joined(session_->Capture());
  }

  void Answer(std::string_view text) {
    // An empty answer presses only Enter.
    if (!text.empty()) session_->Type(text);
    session_->Press("Enter");
  }

  // Returns the status file as written by echo, trailing newline included, e.g. "0\n". Returns
  // "still running" if nothing is written within 10 seconds.
  std::string ExitStatus() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string status = FileBytes(base_ / "status");
      if (!status.empty()) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "still running";
  }

  fs::path base_;
  fs::path door_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(PipsetupTmux, AWholeSetupWritesTheFilesTheDoorStartsWith) {
  Expect(11, 20, "Set-up Program for Pipstumblers door game.");
  Expect(13, 13, "Used to create PIPTUM.CFG and DOORxx or LIVExx.BAT files");
  Expect(22, 1, "Press any key to continue...");
  // F1 serves as "any key" here.
  session_->Press("F1");

  Expect(18, 30, "Enter Your Choice:");
  // The menu box is drawn in CP437 double lines: 34 horizontal bars between the corners, with a
  // tee in the bottom border under the column divider.
  Expect(8, 22, "\xC9" + std::string(34, '\xCD') + "\xBB");
  Expect(9, 32, "BBS CONFIGURATION");
  Expect(11, 22, "\xBA 1 \xB3 Wildcat Version 1.xx or 2.xx \xBA");
  Expect(16, 22, "\xC8\xCD\xCD\xCD\xCF" + std::string(30, '\xCD') + "\xBC");
  // After answer 4 the prompt stands again with its field blank. Only answer 2 leads on to BBS
  // INFO.
  Answer("4");
  Expect(18, 30, "Enter Your Choice:    ");
  Answer("2");

  Expect(2, 36, "BBS INFO");
  Expect(3, 36, std::string(8, '\xCD'));
  // This first pass fills in placeholders. The review shows that paths are uppercased and
  // \DOOR.SYS is appended, and N at the review sends the run back to the first field.
  Answer("First Try");
  Answer("a");
  Answer("b");
  Expect(12, 5, "PATH TO DOOR.SYS");
  Expect(13, 5, "(Ex: D:\\WILDCAT) ===>");
  Answer("c:\\x");
  // Answering n here skips the baud-rate question, so the bulletin path comes next. In the second
  // pass, y brings up BAUD RATE TO LOCK AT.
  Answer("n");
  Expect(17, 5, "PATH TO BULLETINS");
  Answer("c:\\y");
  Answer("z");
  Expect(20, 5, "ARE THESE CORRECT (Y/N)?");
  Expect(12, 5, "PATH TO DOOR.SYS ===> C:\\X\\DOOR.SYS");
  Answer("N");

  // After N every field is asked again, with its field shown blank.
  Expect(6, 5, "BBS NAME ===>            ");
  // The quotes typed around the name appear neither in the review line nor in PIPTUM.CFG.
  Answer("\"Pips, Dice & More\"");
  Answer("Joe");
  Answer("McSysop");
  Answer("drop");
  Answer("y");
  Expect(17, 5, "BAUD RATE TO LOCK AT ===>");
  Answer("19200");
  Answer("c:\\bbs");
  Answer("bull12");
  Expect(6, 5, "BBS NAME ===> Pips, Dice & More");
  Expect(8, 5, "SYSOP'S FIRST NAME ===> Joe");
  Expect(10, 5, "SYSOP'S LAST NAME ===> McSysop");
  Expect(12, 5, "PATH TO DOOR.SYS ===> DROP\\DOOR.SYS");
  Expect(14, 5, "LOCKED DTE ===> 19200");
  Expect(16, 5, "PATH TO BULLETINS ===> C:\\BBS");
  Expect(18, 5, "NAME OF BULLETINS ===> BULL12");
  Answer("y");

  Expect(10, 32, "CREATING PIPTUM.CFG");
  Expect(12, 32, "One moment please");
  Expect(22, 1, "Press any key to continue...");
  session_->Press("Space");

  Expect(6, 5, "DOES YOUR SYSTEM USE DOORxx.BAT (Y/N) ===>");
  // Answering n leads to the LIVExx questions, and the next answer (1) is the file's number. N at
  // that review returns to the DOORxx question with a blank field.
  Answer("n");
  Answer("1");
  Answer("a");
  Answer("b");
  Answer("c");
  Answer("d");
  Expect(2, 27, "INFORMATION FOR LIVE1.BAT");
  Answer("N");

  Expect(6, 5, "DOES YOUR SYSTEM USE DOORxx.BAT (Y/N) ===>     ");
  Answer("y");
  // 5 names DOOR5.BAT. Drive c and path doors\game are shown together, uppercased, as
  // C:\DOORS\GAME.
  Answer("5");
  Answer("c");
  Expect(13, 5, "(Ex: WILDCAT\\DOORS\\PIPTUM) ===>");
  Answer("doors\\game");
  Answer("c");
  Answer("wildcat");
  Expect(2, 27, "INFORMATION FOR DOOR5.BAT");
  Expect(3, 27, std::string(26, '\xCD'));
  Expect(6, 5, "PATH TO PIPTUM.EXE   ===> C:\\DOORS\\GAME");
  Expect(8, 5, "PATH TO THE BBS PROGRAM ===> C:\\WILDCAT");
  // No command is asked for after the BBS path; the field stays blank, and DOOR5.BAT ends with an
  // empty line.
  Expect(10, 5, "COMMAND TO CALL THE BBS PROGRAM ===>     ");
  Expect(12, 5, "ARE THESE CORRECT (Y/N)?");
  Answer("y");

  Expect(10, 31, "CREATING DOOR5.BAT");
  Expect(22, 1, "Press any key to continue...");
  session_->Press("Enter");

  Expect(6, 5, "Set up of PIPTUM.CFG and DOOR5.BAT files is complete.  You must");
  Expect(12, 5, "it to work properly with your BBS.");
  session_->Press("Space");

  Expect(3, 13, "Thank you for choosing a Vostrel Systems door product!");
  Expect(10, 37, "\xDB\xDC\xDC \xDC\xDC\xDB");
  Expect(16, 34, std::string(13, '\xDF'));
  Expect(19, 5, "The choice becomes VOSTREL clear!  Vostrel Systems International!");
  Expect(22, 1, "Press any key to continue...");
  session_->Press("Space");

  // A complete run exits 0 and leaves exactly three files, including a score file holding only the
  // empty record.
  EXPECT_EQ(ExitStatus(), "0\n");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(door_)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"DOOR5.BAT", "PIPTUM.CFG", "PIPTUM.SCO"}));
  // The first line is the BBS choice 2. The bulletin name BULL12 under C:\BBS becomes two paths,
  // one ending .SCR and one ending .BBS.
  EXPECT_EQ(FileBytes(door_ / "PIPTUM.CFG"),
            "2\r\nPips, Dice & More\r\nJoe\r\nMcSysop\r\nDROP\\DOOR.SYS\r\n19200\r\n"
            "C:\\BBS\\BULL12.SCR\r\nC:\\BBS\\BULL12.BBS\r\n\r\n");
  EXPECT_EQ(FileBytes(door_ / "DOOR5.BAT"),
            "ECHO OFF\r\nC:\r\nCD\\DOORS\\GAME\r\nPIPTUM PIPTUM.CFG\r\nC:\r\nCD\\WILDCAT\r\n\r\n");
  EXPECT_EQ(FileBytes(door_ / "PIPTUM.SCO"), "\"\",0\r\n");

  // Finally the door itself must start from the files just written.
  ExpectTheDoorStarts(door_);
}

TEST_F(PipsetupTmux, AFileThatCannotBeWrittenEndsTheRun) {
  // A directory in PIPTUM.CFG's place makes writing the file fail with EISDIR.
  fs::create_directory(door_ / "PIPTUM.CFG");
  Expect(22, 1, "Press any key to continue...");
  session_->Press("Space");
  Answer("3");
  for (const char* answer : {"B", "F", "L", "d", "n", "e", "b", "y"}) Answer(answer);
  // The error text is the system's message for EISDIR, centred by CenterText at row 14.
  Expect(14, 1, common::CenterText("Cannot write PIPTUM.CFG: " + std::generic_category().message(EISDIR)));
  Expect(22, 1, "Press any key to continue...");
  session_->Press("Space");
  // A failed write ends the run with a nonzero code and creates no other file beside the blocking
  // directory.
  EXPECT_NE(ExitStatus(), "0\n");
  EXPECT_EQ(fs::directory_iterator(door_)->path().filename(), "PIPTUM.CFG");
  EXPECT_EQ(std::distance(fs::directory_iterator(door_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace e2e_test
