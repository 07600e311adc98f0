#pragma once
#include <array>
#include <string>
#include <string_view>

namespace platform {

// One character cell of the local 80x25 colour text screen. Characters are CP437 bytes.
struct Cell {
  unsigned char ch = ' ';
  unsigned char fg = 7;  // 0-15
  unsigned char bg = 0;  // 0-7
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

// The PC text screen as the programs drive it: cursor, colour, a text window that scrolls
// inside its rows, character 12 clearing the window and character 29 moving one column left.
class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  // Foreground 0-15, or 16-31 for the same colours blinking; background 0-7.
  void SetColour(int fg, int bg);
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  void MoveCursor(int row, int column);
  int Row() const { return row_; }
  int Column() const { return column_ > kColumns ? kColumns : column_; }
  // Column where the next character would go: 81 after a write into column 80.
  int NextColumn() const { return column_; }

  void ShowCursor(bool visible) { cursorVisible_ = visible; ++version_; }
  bool CursorVisible() const { return cursorVisible_; }

  // Rows top..bottom (1-based) become the text window; the cursor goes to its top-left.
  void SetWindow(int top, int bottom);
  int WindowTop() const { return top_; }
  int WindowBottom() const { return bottom_; }

  // Blanks the window in the current colour and puts the cursor at its top-left.
  void ClearWindow();

  // Writes CP437 bytes at the cursor. 12 clears the window, 29 moves one column left,
  // 13 goes to column 1, 10 to the next row, 7 rings the bell; the rest are shown.
  void Write(std::string_view bytes);
  // Column 1 of the next row, scrolling the window at its bottom.
  void NewLine();

  const Cell& At(int row, int column) const { return cells_[(row - 1) * kColumns + (column - 1)]; }
  // Puts a cell as it is, colours kept in range; for a copy of a screen drawn elsewhere.
  void SetCell(int row, int column, const Cell& cell);
  // The characters of one row as CP437 bytes, trailing blanks kept.
  std::string RowText(int row) const;
  // Characters of a row from a column for a width.
  std::string TextAt(int row, int column, int width) const;

  int Bells() const { return bells_; }
  void SetBells(int bells);
  // Grows on every change; a renderer compares it to skip idle redraws.
  unsigned long Version() const { return version_; }

 private:
  void Put(unsigned char ch);
  void ScrollWindow();
  Cell Blank() const;

  std::array<Cell, kRows * kColumns> cells_{};
  int row_ = 1;
  int column_ = 1;
  int fg_ = 7;
  int bg_ = 0;
  int top_ = 1;
  int bottom_ = kRows;
  bool cursorVisible_ = true;
  int bells_ = 0;
  unsigned long version_ = 0;
};

}  // namespace platform
