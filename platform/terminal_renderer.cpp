#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.hpp"
#include "platform/terminal_console.hpp"

namespace platform {
namespace {

// PC colour numbers run blue-green-red, ANSI numbers red-green-blue.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Unchanged cells worth rewriting instead of moving the cursor over them.
constexpr int kMaxBridge = 3;
// How long a full terminal may hold up a frame before the frame is dropped.
constexpr int kWriteWaitMs = 200;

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
  Frame(int row, int column) : row_(row), column_(column) {}

  void Put(const Cell& cell, int row, int column) {
    if (!pen_ || !SameLook(*pen_, cell)) {
      text_ += Sgr(cell);
      pen_ = cell;
    }
    text_ += Cp437ToUtf8(cell.ch);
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

  void Append(std::string_view bytes) { text_ += bytes; }
  bool WroteCells() const { return wroteCells_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::optional<Cell> pen_;  // unknown at the start of a frame
  int row_;
  int column_;
  bool wroteCells_ = false;
};

}  // namespace

TerminalRenderer::TerminalRenderer(int outputFd) : fd_(outputFd) {}

TerminalRenderer::~TerminalRenderer() { Restore(); }

void TerminalRenderer::Present(const ScreenModel& screen) {
  const bool full = !drawnOnce_;
  const bool bell = screen.Bells() != lastBells_;
  if (!full && !bell && screen.Version() == lastVersion_) return;

  // Every earlier frame left the terminal cursor on the model's cursor.
  Frame frame = full ? Frame(0, 0) : Frame(last_.Row(), last_.Column());
  if (full) frame.Append("\x1b[0m\x1b[2J");
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      if (!full && cell == last_.At(row, column)) continue;
      frame.Reach(screen, row, column);
      frame.Put(cell, row, column);
    }
  }
  const bool cursorMoved = screen.Row() != last_.Row() || screen.Column() != last_.Column();
  if (full || frame.WroteCells() || cursorMoved) frame.Append(CursorTo(screen.Row(), screen.Column()));
  if (full || screen.CursorVisible() != last_.CursorVisible()) {
    frame.Append(screen.CursorVisible() ? "\x1b[?25h" : "\x1b[?25l");
  }
  if (bell) frame.Append("\a");
  WriteAll(fd_, frame.Text());

  last_ = screen;
  lastVersion_ = screen.Version();
  lastBells_ = screen.Bells();
  drawnOnce_ = true;
}

// Once only: after it the next Present starts again from a cleared terminal.
void TerminalRenderer::Restore() {
  if (!drawnOnce_) return;  // nothing was drawn, so the terminal is as it was
  // The line under the screen is where the shell's prompt comes back.
  WriteAll(fd_, "\x1b[0m\x1b[?25h\x1b[25;1H\r\n");
  drawnOnce_ = false;
}

}  // namespace platform
