/*
 * Keeps the local text screen: a row-major grid of cells, a cursor, the current colours, a scroll
 * window, a bell count and a version that moves on with changes. Write reads bytes as console
 * output: 7 counts a bell, 10 is a new line, 12 clears the window, 13 goes to column 1, 29 steps
 * the cursor left, and every other byte is put at the cursor. Others compare Version and Bells to
 * see whether the screen needs sending again.
 */
#include "platform/screen_model.hpp"

#include <algorithm>

namespace platform {

void ScreenModel::SetColour(int fg, int bg) {
  // Foregrounds 16-31 mean blinking with colour fg & 15: 30 puts colour 14, blinking.
  fg_ = std::clamp(fg, 0, 31);
  bg_ = std::clamp(bg, 0, 7);
}

void ScreenModel::MoveCursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  ++version_;
}

void ScreenModel::SetWindow(int top, int bottom) {
  top_ = std::clamp(top, 1, kRows);
  // The bottom is never above the top; SetWindow(10, 5) gives a one-row window at row 10.
  bottom_ = std::clamp(bottom, top_, kRows);
  row_ = top_;
  column_ = 1;
  ++version_;
}

Cell ScreenModel::Blank() const {
  return Cell{' ', static_cast<unsigned char>(fg_ & 15), static_cast<unsigned char>(bg_), false};
}

void ScreenModel::ClearWindow() {
  for (int row = top_; row <= bottom_; ++row) {
    for (int column = 1; column <= kColumns; ++column) cells_[(row - 1) * kColumns + column - 1] = Blank();
  }
  row_ = top_;
  column_ = 1;
  ++version_;
}

void ScreenModel::ScrollWindow() {
  for (int row = top_; row < bottom_; ++row) {
    // Each row in the window takes the one below it; the bottom row is then blanked in the current
    // colours.
    std::copy_n(&cells_[row * kColumns], kColumns, &cells_[(row - 1) * kColumns]);
  }
  std::fill_n(&cells_[(bottom_ - 1) * kColumns], kColumns, Blank());
}

void ScreenModel::NewLine() {
  column_ = 1;
  // At the window's bottom the window scrolls; elsewhere the cursor moves down, but it never goes
  // past the last row.
  if (row_ == bottom_) {
    ScrollWindow();
  } else if (row_ < kRows) {
    ++row_;
  }
  ++version_;
}

void ScreenModel::Put(unsigned char ch) {
  // After column 80 the column is 81, and the wrap happens only when the next character comes.
  if (column_ > kColumns) NewLine();
  Cell& cell = cells_[(row_ - 1) * kColumns + column_ - 1];
  cell.ch = ch;
  cell.fg = static_cast<unsigned char>(fg_ & 15);
  cell.bg = static_cast<unsigned char>(bg_);
  cell.blink = fg_ >= 16;
  ++column_;
}

void ScreenModel::Write(std::string_view bytes) {
  for (char c : bytes) {
    const auto ch = static_cast<unsigned char>(c);
    switch (ch) {
      case 7: ++bells_; break;
      case 10: NewLine(); break;
      case 12: ClearWindow(); break;
      case 13: column_ = 1; break;
      case 29:
        if (column_ > 1) --column_;
        break;
      default: Put(ch); break;
    }
  }
  ++version_;
}

void ScreenModel::SetCell(int row, int column, const Cell& cell) {
  // Positions outside the screen are moved to the nearest edge rather than refused.
  Cell& target = cells_[(std::clamp(row, 1, kRows) - 1) * kColumns + std::clamp(column, 1, kColumns) - 1];
  target = cell;
  target.fg &= 15;
  target.bg &= 7;
  ++version_;
}

void ScreenModel::SetBells(int bells) {
  bells_ = bells;
  ++version_;
}

std::string ScreenModel::RowText(int row) const { return TextAt(row, 1, kColumns); }

std::string ScreenModel::TextAt(int row, int column, int width) const {
  std::string text;
  // Stops at the last column, so a width running past the edge gives a shorter text.
  for (int c = column; c < column + width && c <= kColumns; ++c) text.push_back(static_cast<char>(At(row, c).ch));
  return text;
}

}  // namespace platform
