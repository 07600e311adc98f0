#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/cp437.hpp"
#include "platform/cp437_ascii.hpp"
#include "platform/terminal_console.hpp"

namespace platform {
namespace {

// PC colour numbers run blue-green-red, ANSI numbers red-green-blue.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Unchanged cells worth rewriting instead of moving the cursor over them.
constexpr int kMaxBridge = 3;
// How long a full terminal may hold up a frame before the frame is dropped.
constexpr int kWriteWaitMs = 200;

constexpr std::string_view kSizeNotice = "Make this window at least 80x25";

bool SameLook(const Cell& a, const Cell& b) { return a.fg == b.fg && a.bg == b.bg && a.blink == b.blink; }

std::string Sgr(const Cell& cell) {
  std::string sgr = "\x1b[0;";
  if (cell.blink) sgr += "5;";
  sgr += std::to_string((cell.fg < 8 ? 30 : 90) + kAnsiColour[cell.fg & 7]);
  sgr += ';';
  sgr += std::to_string(40 + kAnsiColour[cell.bg & 7]);
  sgr += 'm';
  return sgr;
}

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd, POLLOUT, 0};
      if (poll(&out, 1, kWriteWaitMs) > 0) continue;
    }
    return;  // the terminal is gone or stuck; the screen is only a view, so the frame is let go
  }
}

// Builds the bytes of one frame, tracking the terminal's cursor and colours as it goes.
class Frame {
 public:
  // Where the terminal cursor stands when the frame starts; 0, 0 when unknown.
  Frame(Charset charset, int row, int column) : charset_(charset), row_(row), column_(column) {}

  void Put(const Cell& cell, int row, int column) {
    if (!pen_ || !SameLook(*pen_, cell)) {
      text_ += Sgr(cell);
      pen_ = cell;
    }
    if (charset_ == Charset::Ascii) {
      text_ += Cp437ToAscii(cell.ch);
    } else {
      text_ += Cp437ToUtf8(cell.ch);
    }
    row_ = row;
    column_ = column + 1;  // 81 after the last column: no later cell of the row is there
    wroteCells_ = true;
  }

  // Gets the terminal cursor to a cell: over a few unchanged cells in the pen's colours by
  // rewriting them, which is shorter than a cursor move.
  void Reach(const ScreenModel& screen, int row, int column) {
    if (row_ == row && column_ <= column && column - column_ <= kMaxBridge && PenFits(screen, row, column)) {
      while (column_ < column) Put(screen.At(row, column_), row, column_);
      return;
    }
    text_ += CursorTo(row, column);
    row_ = row;
    column_ = column;
  }

  bool PenFits(const ScreenModel& screen, int row, int column) const {
    for (int c = column_; c < column; ++c) {
      if (!pen_ || !SameLook(*pen_, screen.At(row, c))) return false;
    }
    return true;
  }

  // A line in the terminal's reverse video, apart from the screen's cells.
  void Notice(int row, std::string_view text) {
    text_ += CursorTo(row, 1);
    text_ += "\x1b[0;7m";
    text_ += text;
    pen_.reset();
    row_ = 0;  // it may end waiting to wrap: move before the next cell
    column_ = 0;
  }

  void Append(std::string_view bytes) { text_ += bytes; }
  bool WroteCells() const { return wroteCells_; }
  const std::string& Text() const { return text_; }

 private:
  Charset charset_;
  std::string text_;
  std::optional<Cell> pen_;  // unknown at the start of a frame
  int row_;
  int column_;
  bool wroteCells_ = false;
};

}  // namespace

TerminalRenderer::TerminalRenderer(int outputFd, Charset charset, SizeSource size)
    : fd_(outputFd), charset_(charset), size_(std::move(size)) {
  if (!size_) size_ = [outputFd] { return ReadTerminalSize(outputFd); };
}

TerminalRenderer::~TerminalRenderer() { Restore(); }

void TerminalRenderer::Measure() {
  const TerminalSize size = size_();
  const int columns = std::max(size.columns, 1);
  const int rows = std::max(size.rows, 1);
  view_.columns = std::min(columns, ScreenModel::kColumns);
  if (columns >= ScreenModel::kColumns && rows >= ScreenModel::kRows) {
    view_.rows = ScreenModel::kRows;
    view_.noticeRow = 0;
    return;
  }
  view_.rows = std::min(rows - 1, ScreenModel::kRows);
  view_.noticeRow = rows;
}

void TerminalRenderer::Present(const ScreenModel& screen) {
  const bool full = !drawnOnce_ || redrawWhole_;
  const bool bell = screen.Bells() != lastBells_;
  if (!full && !bell && screen.Version() == lastVersion_) return;
  if (full) Measure();

  Frame frame = full ? Frame(charset_, 0, 0) : Frame(charset_, cursorRow_, cursorColumn_);
  if (full) frame.Append("\x1b[0m\x1b[2J");
  for (int row = 1; row <= view_.rows; ++row) {
    for (int column = 1; column <= view_.columns; ++column) {
      const Cell& cell = screen.At(row, column);
      if (!full && cell == last_.At(row, column)) continue;
      frame.Reach(screen, row, column);
      frame.Put(cell, row, column);
    }
  }
  if (full && view_.noticeRow > 0) {
    frame.Notice(view_.noticeRow, kSizeNotice.substr(0, static_cast<std::size_t>(view_.columns)));
  }

  const bool cursorInView = screen.Row() <= view_.rows && screen.Column() <= view_.columns;
  if (cursorInView) {
    if (full || frame.WroteCells() || screen.Row() != cursorRow_ || screen.Column() != cursorColumn_) {
      frame.Append(CursorTo(screen.Row(), screen.Column()));
    }
    cursorRow_ = screen.Row();
    cursorColumn_ = screen.Column();
  } else if (full || frame.WroteCells()) {
    cursorRow_ = 0;
    cursorColumn_ = 0;
  }
  const bool showCursor = screen.CursorVisible() && cursorInView;
  if (full || showCursor != cursorShown_) frame.Append(showCursor ? "\x1b[?25h" : "\x1b[?25l");
  if (bell) frame.Append("\a");
  WriteAll(fd_, frame.Text());

  last_ = screen;
  lastVersion_ = screen.Version();
  lastBells_ = screen.Bells();
  cursorShown_ = showCursor;
  drawnOnce_ = true;
  redrawWhole_ = false;
}

// Once only: after it the next Present starts again from a cleared terminal.
void TerminalRenderer::Restore() {
  if (!drawnOnce_) return;  // nothing was drawn, so the terminal is as it was
  std::string text = "\x1b[0m\x1b[?25h";
  if (view_.noticeRow > 0) text += CursorTo(view_.noticeRow, 1) + "\x1b[2K";
  // The line under the screen is where the shell's prompt comes back.
  text += "\x1b[25;1H\r\n";
  WriteAll(fd_, text);
  drawnOnce_ = false;
}

}  // namespace platform
