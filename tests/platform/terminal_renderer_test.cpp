/*
 * Tests TerminalRenderer by passing the bytes it writes through a pipe into a libvterm terminal
 * and comparing what that terminal shows with the ScreenModel, cell by cell. The fixture owns the
 * pipe, the model, the renderer and the emulated Terminal; Present draws the model, drains the
 * pipe and feeds the bytes to the terminal, so every check sees what a real terminal would show.
 * UseTerminal rebuilds the renderer with a size source that reads size_, and Resize changes that
 * size and asks for a whole redraw. The tests cover glyphs and colours, sending only what changed,
 * bells, restoring, smaller and larger terminals, cursor visibility and the ASCII charset.
 */
#include <fcntl.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/cp437.hpp"
#include "platform/cp437_ascii.hpp"
#include "platform/terminal_console.hpp"

namespace platform {
namespace {

// The ANSI colour index a terminal should show for each PC colour.
constexpr int kTerminalIndex[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// What a terminal, 80x25 unless told, shows after the renderer's bytes.
class Terminal {
 public:
  // libvterm takes rows before columns; UTF-8 input is on so each multi-byte glyph the renderer
  // sends lands in one cell.
  explicit Terminal(TerminalSize size = {}) : vt_(vterm_new(size.rows, size.columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // Records cursor visibility from the terminal's mode changes and ignores every other property.
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
      if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Terminal*>(self)->cursorVisible_ = value->boolean;
      return 1;
    };
    // Counts each BEL the terminal acts on, so a test can tell how often the renderer rang.
    callbacks_.bell = [](void* self) {
      ++static_cast<Terminal*>(self)->bells_;
      return 1;
    };
    // this is the callbacks' user data, which is why copying is deleted: a copy would leave the
    // callbacks updating the original.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() { vterm_free(vt_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  // Only the emulator's size changes; the cells already shown stay for the renderer to overwrite.
  void Resize(TerminalSize size) { vterm_set_size(vt_, size.rows, size.columns); }
  void Reset() {
    vterm_screen_reset(screen_, 1);
    // The flag is set back by hand to match the visible cursor of a freshly reset terminal.
    cursorVisible_ = true;
  }

  VTermScreenCell CellAt(int row, int column) const {
    VTermScreenCell cell{};
    // Rows and columns here are 1-based like the model's, while libvterm positions are 0-based.
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  char32_t CharAt(int row, int column) const {
    const VTermScreenCell cell = CellAt(row, column);
    // An empty cell reports code 0 and is read as a space, so it compares equal to a blank the
    // renderer wrote.
    return cell.chars[0] == 0 ? U' ' : cell.chars[0];
  }
  std::u32string TextAt(int row, int column, int width) const {
    std::u32string text;
    for (int c = column; c < column + width; ++c) text.push_back(CharAt(row, c));
    return text;
  }
  // Returns libvterm's 0-based position; callers add 1 before comparing with the model.
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  bool CursorVisible() const { return cursorVisible_; }
  int Bells() const { return bells_; }

 private:
  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
  int bells_ = 0;
};

// The notice a too-small terminal shows on its last row, starting at column 1, as
// ExpectNothingElse expects it.
constexpr std::u32string_view kNotice = U"Make this window at least 80x25";

// A renderer writing into a pipe, and the bytes it wrote.
class TerminalRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    // The read end is non-blocking so Written can drain whatever was written and stop once the
    // pipe is empty.
    ASSERT_EQ(fcntl(fds_[0], F_SETFL, O_NONBLOCK), 0);
    renderer_.emplace(fds_[1]);
  }
  void TearDown() override {
    // The renderer is destroyed before the descriptors are closed, so anything it writes on the
    // way out still meets an open pipe.
    renderer_.reset();
    close(fds_[0]);
    close(fds_[1]);
  }

  std::string Written() {
    std::string bytes;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(fds_[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(count));
    return bytes;
  }

  // Presents the model, shows the bytes to the terminal and returns them.
  std::string Present() {
    // The bytes go to the emulator as well as back to the caller, so a test can check both their
    // size and their effect.
    renderer_->Present(model_);
    std::string bytes = Written();
    terminal_.Feed(bytes);
    return bytes;
  }

  // Gives the renderer a terminal of this size, as its size source reports it.
  void UseTerminal(TerminalSize size, Charset charset = Charset::Utf8) {
    size_ = size;
    charset_ = charset;
    terminal_.Resize(size);
    // The emulator is reset so cells and cursor state from an earlier case do not carry into this
    // one.
    terminal_.Reset();
    // The size source captures this, so later changes to size_ reach the renderer without building
    // a new one.
    renderer_.emplace(fds_[1], charset, [this] { return size_; });
  }

  // The terminal changes size and the renderer hears of it.
  void Resize(TerminalSize size) {
    size_ = size;
    terminal_.Resize(size);
    // The next Present must draw the whole screen at the new size rather than only changed cells.
    renderer_->RedrawWhole();
  }

  // Different characters and colours row by row, the last column and the status bar included.
  void FillScreen() {
    // The window is opened to all rows so the writes reach the bottom rows too, then set back to
    // rows 1 to 23.
    model_.SetWindow(1, ScreenModel::kRows);
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
      model_.MoveCursor(row, 1);
      // Foreground cycles through 16 colours and background through 8, two rows each; row 5, for
      // example, gets foreground 5 on background 2.
      model_.SetColour(row % 16, (row / 2) % 8);
      // Each row starts with a glyph, its number and another glyph, is padded with letters shifted
      // by row and ends with a glyph in column 80, so a wrong row, a wrong column or a dropped
      // last column shows; row 1 starts its padding at 'E'.
      std::string text = "\xC9" + std::to_string(row) + "\xCD";
      while (text.size() < ScreenModel::kColumns) text.push_back(static_cast<char>('A' + (row + text.size()) % 26));
      text.back() = '\xBA';
      model_.Write(text);
    }
    model_.SetWindow(1, 23);
  }

  // The model's cells in the terminal's top-left rows and columns, glyphs and colours.
  void ExpectCellsShown(int rows, int columns) {
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        const Cell& cell = model_.At(row, column);
        const VTermScreenCell shown = terminal_.CellAt(row, column);
        // In ASCII mode the expected glyph is the look-alike from Cp437ToAscii, otherwise the
        // Unicode character for the code page byte.
        const char32_t glyph =
            charset_ == Charset::Ascii ? static_cast<char32_t>(Cp437ToAscii(cell.ch)) : Cp437ToUnicode(cell.ch);
        ASSERT_EQ(terminal_.CharAt(row, column), glyph) << row << "," << column;
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.fg)) << row << "," << column;
        // Colours must be indexed, not RGB, and map through kTerminalIndex; PC colour 1, for
        // example, must show as index 4.
        ASSERT_EQ(shown.fg.indexed.idx, kTerminalIndex[cell.fg]) << row << "," << column;
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.bg)) << row << "," << column;
        ASSERT_EQ(shown.bg.indexed.idx, kTerminalIndex[cell.bg]) << row << "," << column;
        ASSERT_EQ(shown.attrs.blink != 0, cell.blink) << row << "," << column;
      }
    }
  }

  // Outside the model's part only blanks, and the size notice on its row.
  void ExpectNothingElse(int rows, int columns, int noticeRow) {
    for (int row = 1; row <= size_.rows; ++row) {
      for (int column = 1; column <= size_.columns; ++column) {
        // Cells inside the shown part are left to ExpectCellsShown.
        if (row <= rows && column <= columns) continue;
        const std::size_t at = static_cast<std::size_t>(column - 1);
        // The notice is expected only on noticeRow; passing 0, as the larger-terminal checks do,
        // expects blanks everywhere outside the model's part.
        const char32_t expected = row == noticeRow && at < kNotice.size() ? kNotice[at] : U' ';
        ASSERT_EQ(terminal_.CharAt(row, column), expected) << row << "," << column;
      }
    }
  }

  // Checks all 25 rows and 80 columns plus the cursor's place and visibility; only a terminal of
  // at least 80x25 can pass it.
  void ExpectTerminalShowsModel() {
    ExpectCellsShown(ScreenModel::kRows, ScreenModel::kColumns);
    const VTermPos cursor = terminal_.Cursor();
    EXPECT_EQ(cursor.row + 1, model_.Row());
    EXPECT_EQ(cursor.col + 1, model_.Column());
    EXPECT_EQ(terminal_.CursorVisible(), model_.CursorVisible());
  }

  int fds_[2] = {-1, -1};
  TerminalSize size_;
  Charset charset_ = Charset::Utf8;
  ScreenModel model_;
  // Held in an optional so UseTerminal can rebuild it with another charset and size source, and
  // TearDown can destroy it before closing the pipe.
  std::optional<TerminalRenderer> renderer_;
  Terminal terminal_;
};

TEST_F(TerminalRendererTest, FirstPresentDrawsTextBoxGlyphsAndColours) {
  model_.SetColour(14, 1);
  model_.MoveCursor(1, 1);
  model_.Write("Hello");
  model_.SetColour(9, 0);
  model_.MoveCursor(5, 40);
  model_.Write("\xDA\xC4\xBF");
  model_.MoveCursor(6, 40);
  model_.Write("\xB3\xFE\xB3");
  model_.SetColour(1, 7);
  model_.MoveCursor(25, 61);
  model_.Write("[F10]=Return to BBS ");
  model_.MoveCursor(10, 12);
  // The cursor is left away from the last text written, so the renderer must move it there.
  Present();

  // Six characters, so the cell after Hello must show as a blank.
  EXPECT_EQ(terminal_.TextAt(1, 1, 6), U"Hello ");
  EXPECT_EQ(terminal_.TextAt(5, 40, 3), U"┌─┐");
  EXPECT_EQ(terminal_.TextAt(6, 40, 3), U"│■│");
  EXPECT_EQ(terminal_.TextAt(25, 61, 20), U"[F10]=Return to BBS ");
  EXPECT_EQ(terminal_.CellAt(1, 1).fg.indexed.idx, 11);  // yellow
  EXPECT_EQ(terminal_.CellAt(1, 1).bg.indexed.idx, 4);   // blue
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, EveryPcColourAndBlinkShowsAsTheTerminalColour) {
  for (int fg = 0; fg < 16; ++fg) {
    // Each foreground gets a different background, 7 less its low three bits, and fg + 16 gives
    // the blinking form; fg 3 yields an x on 4 and a blinking y on 3.
    model_.SetColour(fg, 7 - (fg & 7));
    model_.Write("x");
    model_.SetColour(fg + 16, fg & 7);
    model_.Write("y");
  }
  Present();
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, EveryCharacterShowsAsItsGlyph) {
  // Control bytes the model acts on are left out; all others are cells, NUL and ESC included.
  std::string all;
  for (int byte = 0; byte <= 0xFF; ++byte) {
    if (byte != 7 && byte != 10 && byte != 12 && byte != 13 && byte != 29) all.push_back(static_cast<char>(byte));
  }
  model_.Write(all);
  Present();
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, LaterPresentsSendOnlyWhatChanged) {
  model_.Write("Some text on the first row");
  model_.MoveCursor(24, 1);
  model_.SetColour(1, 7);
  model_.Write(std::string(80, ' '));
  const std::string first = Present();

  model_.MoveCursor(10, 10);
  model_.SetColour(12, 0);
  model_.Write("Z");
  const std::string second = Present();
  // One cell and a cursor move should cost under 40 bytes, against more than 2000 for the first
  // full draw.
  EXPECT_LT(second.size(), 40u) << testing::PrintToString(second);
  EXPECT_GT(first.size(), 2000u);
  EXPECT_EQ(terminal_.CharAt(10, 10), U'Z');
  ExpectTerminalShowsModel();

  EXPECT_EQ(Present(), "");  // nothing changed
  model_.MoveCursor(3, 3);
  // A cursor move alone needs only a short positioning sequence.
  EXPECT_LT(Present().size(), 10u);
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, TypingAtTheCursorSendsLittleMoreThanTheCharacters) {
  model_.MoveCursor(10, 5);
  Present();
  for (const char typed : std::string("hello")) {
    model_.Write(std::string(1, typed));
    // Under 25 bytes per keystroke: the renderer must not redraw the row for each character.
    EXPECT_LT(Present().size(), 25u);
  }
  model_.MoveCursor(10, 12);
  model_.Write("!");
  Present();
  // Columns 10 and 11 were never written and must show as blanks between hello and the !.
  EXPECT_EQ(terminal_.TextAt(10, 5, 8), U"hello  !");
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, ScrollingClearingAndErasingStayInStep) {
  Present();
  // All 25 rows are opened so the writes below can fill rows 24 and 25.
  model_.SetWindow(1, 25);
  model_.SetColour(1, 7);
  model_.MoveCursor(24, 1);
  model_.Write(std::string(79, ' '));
  model_.MoveCursor(25, 2);
  model_.Write("[F7]=Chat On");
  model_.MoveCursor(24, 80);
  model_.Write(" ");
  // Back to rows 1 to 23 before the scrolling below, which must leave rows 24 and 25 in place.
  model_.SetWindow(1, 23);
  Present();
  ExpectTerminalShowsModel();

  model_.SetColour(14, 0);
  for (int line = 0; line < 40; ++line) {
    model_.Write("line " + std::to_string(line) + std::string(static_cast<std::size_t>(line % 7), '*') + "\r\n");
    if (line % 9 == 0) Present();
  }
  Present();
  ExpectTerminalShowsModel();

  model_.Write("abc\x1d \x1d");
  // Foreground 26 is the blinking form of 10, which ExpectCellsShown checks as blink.
  model_.SetColour(16 + 10, 0);
  model_.Write("blinking");
  Present();
  ExpectTerminalShowsModel();

  model_.SetColour(7, 0);
  model_.Write("\x0c");
  model_.ShowCursor(false);
  // A cleared screen with a hidden cursor must match too, the cursor's visibility included.
  Present();
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, NewBellsRingOnce) {
  Present();
  model_.Write("\a\a");
  const std::string bytes = Present();
  // Two bells written between presents ring once: any number of new bells sends one BEL.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\a'), 1);
  EXPECT_EQ(terminal_.Bells(), 1);
  model_.Write("x");
  const std::string after = Present();
  // Bells already rung are not sent again with later changes.
  EXPECT_EQ(std::count(after.begin(), after.end(), '\a'), 0);
  EXPECT_EQ(terminal_.Bells(), 1);
}

TEST_F(TerminalRendererTest, RestoreGivesBackDefaultsOnceAndLeavesTheCursorUnderTheScreen) {
  model_.SetColour(12, 1);
  model_.Write("red on blue");
  model_.ShowCursor(false);
  model_.MoveCursor(5, 5);
  Present();
  EXPECT_FALSE(terminal_.CursorVisible());

  // Restore must bring back the default colours and a visible cursor and leave the cursor below
  // the screen.
  renderer_->Restore();
  terminal_.Feed(Written());
  EXPECT_TRUE(terminal_.CursorVisible());
  // A 25-row terminal scrolls by the final line end: the screen moves up one row.
  EXPECT_EQ(terminal_.Cursor().row, ScreenModel::kRows - 1);
  EXPECT_EQ(terminal_.Cursor().col, 0);
  terminal_.Feed("$");
  const VTermScreenCell prompt = terminal_.CellAt(25, 1);
  EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&prompt.fg));
  EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&prompt.bg));

  // A second Restore sends nothing.
  renderer_->Restore();
  EXPECT_EQ(Written(), "");
}

TEST_F(TerminalRendererTest, RestoreBeforeAnyPresentWritesNothing) {
  renderer_->Restore();
  // Destroying the renderer adds nothing either when nothing was ever presented.
  renderer_.reset();
  EXPECT_EQ(Written(), "");
}

TEST_F(TerminalRendererTest, SmallerTerminalShowsTheTopLeftPartAndTheSizeItNeeds) {
  struct Case {
    TerminalSize size;
    int rows;  // of the screen shown above the notice
    int columns;
    bool cursorSeen;  // the model's cursor stands at row 12, column 50
  };
  // Sizes are columns then rows; the rows shown are the terminal's rows less one for the notice,
  // at most 25. At 100x12 only 11 rows show, so the cursor at row 12 is out of sight; 40x30 fits
  // all 25 rows but hides column 50; 20x1 shows only the notice.
  const Case cases[] = {
      {{60, 20}, 19, 60, true},   {{80, 24}, 23, 80, true},   {{79, 25}, 24, 79, true},
      {{100, 12}, 11, 80, false}, {{40, 30}, 25, 40, false},  {{49, 13}, 12, 49, false},
      {{20, 1}, 0, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows));
    // A fresh model per case, so the previous case's writes and cursor do not carry over.
    model_ = ScreenModel();
    UseTerminal(c.size);
    FillScreen();
    model_.MoveCursor(12, 50);
    Present();
    ExpectCellsShown(c.rows, c.columns);
    // The notice stands on the terminal's last row.
    ExpectNothingElse(c.rows, c.columns, c.size.rows);
    EXPECT_EQ(terminal_.CursorVisible(), c.cursorSeen);
    if (c.cursorSeen) {
      EXPECT_EQ(terminal_.Cursor().row + 1, 12);
      EXPECT_EQ(terminal_.Cursor().col + 1, 50);
    }
  }
}

TEST_F(TerminalRendererTest, LargerTerminalShowsTheScreenAtTheTopLeftAndNothingStale) {
  UseTerminal({120, 40});
  // The whole larger terminal is filled with x first, so any cell outside 80x25 the renderer fails
  // to clear shows up as stale.
  terminal_.Feed(std::string(120 * 40, 'x'));
  FillScreen();
  model_.MoveCursor(20, 70);
  Present();
  ExpectTerminalShowsModel();
  // Row 0 means no notice is expected, since 120x40 is large enough.
  ExpectNothingElse(ScreenModel::kRows, ScreenModel::kColumns, 0);
}

TEST_F(TerminalRendererTest, EachResizeRedrawsWholeAtTheNewSize) {
  UseTerminal({80, 25});
  FillScreen();
  model_.MoveCursor(12, 50);
  Present();
  ExpectTerminalShowsModel();

  Resize({60, 20});
  Present();
  ExpectCellsShown(19, 60);
  // Cells beyond the 19 rows and 60 columns shown must not be drawn over the notice or past the
  // edge.
  ExpectNothingElse(19, 60, 20);
  // The whole redraw is done once; a Present with no changes after it sends nothing.
  EXPECT_EQ(Present(), "");

  // Changes out of sight are kept back; those in sight are drawn without disturbing the rest.
  model_.SetColour(14, 1);
  model_.MoveCursor(24, 70);
  model_.Write("Q");
  // Row 24 lies below the 19 rows shown, so the Q is held back and the cursor, standing out of
  // sight, is hidden.
  EXPECT_EQ(Present().find('Q'), std::string::npos);
  EXPECT_FALSE(terminal_.CursorVisible());
  model_.MoveCursor(5, 5);
  model_.Write("Z");
  model_.MoveCursor(19, 60);
  model_.Write("W");
  // Z and W are in sight and go out as small updates, not as a redraw.
  EXPECT_LT(Present().size(), 60u);
  ExpectCellsShown(19, 60);
  ExpectNothingElse(19, 60, 20);
  EXPECT_FALSE(terminal_.CursorVisible());  // after the W it stands past the last column shown

  // Growing back redraws whole, so cells changed while out of sight now appear.
  Resize({80, 25});
  Present();
  ExpectTerminalShowsModel();  // the Q on the status bar row included
  EXPECT_EQ(terminal_.CharAt(24, 70), U'Q');

  Resize({120, 40});
  Present();
  ExpectTerminalShowsModel();
  ExpectNothingElse(ScreenModel::kRows, ScreenModel::kColumns, 0);
  // After the redraw at the larger size, an unchanged model sends nothing.
  EXPECT_EQ(Present(), "");

  Resize({80, 25});
  Present();
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, CursorShowsOnlyWhereTheModelPutsItInSight) {
  UseTerminal({60, 20});
  FillScreen();
  model_.MoveCursor(5, 5);
  Present();
  EXPECT_TRUE(terminal_.CursorVisible());

  model_.MoveCursor(22, 5);
  model_.Write("abc");
  Present();
  // The cursor now stands on row 22, below the 19 rows shown, so it is hidden.
  EXPECT_FALSE(terminal_.CursorVisible());

  model_.MoveCursor(3, 58);
  model_.Write("xyz");  // leaves the cursor past the last column shown
  Present();
  EXPECT_FALSE(terminal_.CursorVisible());
  EXPECT_EQ(terminal_.TextAt(3, 58, 3), U"xyz");

  // Back where it was last seen, though the terminal's cursor moved with the cells drawn since.
  model_.MoveCursor(5, 5);
  Present();
  EXPECT_TRUE(terminal_.CursorVisible());
  EXPECT_EQ(terminal_.Cursor().row + 1, 5);
  EXPECT_EQ(terminal_.Cursor().col + 1, 5);

  // A hidden model cursor stays hidden wherever it moves; showing it again puts it at the model's
  // current place.
  model_.ShowCursor(false);
  model_.MoveCursor(8, 8);
  Present();
  EXPECT_FALSE(terminal_.CursorVisible());
  model_.ShowCursor(true);
  Present();
  EXPECT_TRUE(terminal_.CursorVisible());
  EXPECT_EQ(terminal_.Cursor().row + 1, 8);
  EXPECT_EQ(terminal_.Cursor().col + 1, 8);
  ExpectCellsShown(19, 60);
  ExpectNothingElse(19, 60, 20);
}

TEST_F(TerminalRendererTest, AsciiCharsetSendsOnlyAsciiAndDrawsLookAlikes) {
  UseTerminal({80, 25}, Charset::Ascii);
  std::string all;
  for (int byte = 0; byte <= 0xFF; ++byte) {
    if (byte != 7 && byte != 10 && byte != 12 && byte != 13 && byte != 29) all.push_back(static_cast<char>(byte));
  }
  model_.Write(all);
  // Box and block drawings, each at column 40 of its row, whose ASCII look-alikes are checked
  // below.
  const std::pair<int, std::string> pictures[] = {
      {10, "\xDA\xC4\xBF"}, {11, "\xB3\xFE\xB3"}, {12, "\xC0\xC4\xD9"}, {14, "\xC9\xCD\xCB\xBB"},
      {15, "\xBA  \xBA"},   {16, "\xC8\xCD\xCA\xBC"}, {18, "\xDB\xDC\xDF\xDD\xDE\xB0\xB1\xB2\xFE"},
  };
  for (const auto& [row, text] : pictures) {
    model_.MoveCursor(row, 40);
    model_.Write(text);
  }
  model_.MoveCursor(20, 1);
  const std::string first = Present();
  // Every byte sent must be below 0x80.
  EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));
  EXPECT_EQ(terminal_.TextAt(10, 40, 3), U"+-+");
  EXPECT_EQ(terminal_.TextAt(11, 40, 3), U"|#|");
  EXPECT_EQ(terminal_.TextAt(12, 40, 3), U"+-+");
  EXPECT_EQ(terminal_.TextAt(14, 40, 4), U"+-++");
  EXPECT_EQ(terminal_.TextAt(15, 40, 4), U"|  |");
  EXPECT_EQ(terminal_.TextAt(16, 40, 4), U"+-++");
  // Each block and shading glyph in this row falls back to the same look-alike.
  EXPECT_EQ(terminal_.TextAt(18, 40, 9), U"#########");
  ExpectTerminalShowsModel();

  // Later changes keep to ASCII too; the expected text shows the look-alike each written byte
  // becomes.
  model_.Write("caf\x82 \xAEok\xAF \x1b");
  const std::string later = Present();
  EXPECT_TRUE(std::all_of(later.begin(), later.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));
  EXPECT_EQ(terminal_.TextAt(20, 1, 11), U"cafe <ok> <");
  ExpectTerminalShowsModel();
}

}  // namespace
}  // namespace platform
