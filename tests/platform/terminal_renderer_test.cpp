#include <fcntl.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/cp437.hpp"
#include "platform/terminal_console.hpp"

namespace platform {
namespace {

// The ANSI colour index a terminal should show for each PC colour.
constexpr int kTerminalIndex[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// What an 80x25 terminal shows after the renderer's bytes.
class Terminal {
 public:
  Terminal() : vt_(vterm_new(ScreenModel::kRows, ScreenModel::kColumns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
      if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Terminal*>(self)->cursorVisible_ = value->boolean;
      return 1;
    };
    callbacks_.bell = [](void* self) {
      ++static_cast<Terminal*>(self)->bells_;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() { vterm_free(vt_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  VTermScreenCell CellAt(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  char32_t CharAt(int row, int column) const {
    const VTermScreenCell cell = CellAt(row, column);
    return cell.chars[0] == 0 ? U' ' : cell.chars[0];
  }
  std::u32string TextAt(int row, int column, int width) const {
    std::u32string text;
    for (int c = column; c < column + width; ++c) text.push_back(CharAt(row, c));
    return text;
  }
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

// A renderer writing into a pipe, and the bytes it wrote.
class TerminalRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    ASSERT_EQ(fcntl(fds_[0], F_SETFL, O_NONBLOCK), 0);
    renderer_.emplace(fds_[1]);
  }
  void TearDown() override {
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
    renderer_->Present(model_);
    std::string bytes = Written();
    terminal_.Feed(bytes);
    return bytes;
  }

  void ExpectTerminalShowsModel() {
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
      for (int column = 1; column <= ScreenModel::kColumns; ++column) {
        const Cell& cell = model_.At(row, column);
        const VTermScreenCell shown = terminal_.CellAt(row, column);
        ASSERT_EQ(terminal_.CharAt(row, column), Cp437ToUnicode(cell.ch)) << row << "," << column;
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.fg)) << row << "," << column;
        ASSERT_EQ(shown.fg.indexed.idx, kTerminalIndex[cell.fg]) << row << "," << column;
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.bg)) << row << "," << column;
        ASSERT_EQ(shown.bg.indexed.idx, kTerminalIndex[cell.bg]) << row << "," << column;
        ASSERT_EQ(shown.attrs.blink != 0, cell.blink) << row << "," << column;
      }
    }
    const VTermPos cursor = terminal_.Cursor();
    EXPECT_EQ(cursor.row + 1, model_.Row());
    EXPECT_EQ(cursor.col + 1, model_.Column());
    EXPECT_EQ(terminal_.CursorVisible(), model_.CursorVisible());
  }

  int fds_[2] = {-1, -1};
  ScreenModel model_;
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
  Present();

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
  EXPECT_LT(second.size(), 40u) << testing::PrintToString(second);
  EXPECT_GT(first.size(), 2000u);
  EXPECT_EQ(terminal_.CharAt(10, 10), U'Z');
  ExpectTerminalShowsModel();

  EXPECT_EQ(Present(), "");  // nothing changed
  model_.MoveCursor(3, 3);
  EXPECT_LT(Present().size(), 10u);
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, TypingAtTheCursorSendsLittleMoreThanTheCharacters) {
  model_.MoveCursor(10, 5);
  Present();
  for (const char typed : std::string("hello")) {
    model_.Write(std::string(1, typed));
    EXPECT_LT(Present().size(), 25u);
  }
  model_.MoveCursor(10, 12);
  model_.Write("!");
  Present();
  EXPECT_EQ(terminal_.TextAt(10, 5, 8), U"hello  !");
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, ScrollingClearingAndErasingStayInStep) {
  Present();
  model_.SetWindow(1, 25);
  model_.SetColour(1, 7);
  model_.MoveCursor(24, 1);
  model_.Write(std::string(79, ' '));
  model_.MoveCursor(25, 2);
  model_.Write("[F7]=Chat On");
  model_.MoveCursor(24, 80);
  model_.Write(" ");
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
  model_.SetColour(16 + 10, 0);
  model_.Write("blinking");
  Present();
  ExpectTerminalShowsModel();

  model_.SetColour(7, 0);
  model_.Write("\x0c");
  model_.ShowCursor(false);
  Present();
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, NewBellsRingOnce) {
  Present();
  model_.Write("\a\a");
  const std::string bytes = Present();
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\a'), 1);
  EXPECT_EQ(terminal_.Bells(), 1);
  model_.Write("x");
  const std::string after = Present();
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

  renderer_->Restore();
  EXPECT_EQ(Written(), "");
}

TEST_F(TerminalRendererTest, RestoreBeforeAnyPresentWritesNothing) {
  renderer_->Restore();
  renderer_.reset();
  EXPECT_EQ(Written(), "");
}

}  // namespace
}  // namespace platform
