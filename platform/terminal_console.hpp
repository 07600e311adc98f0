#pragma once
#include <functional>
#include <string>
#include <termios.h>

#include "platform/console_charset.hpp"
#include "platform/key_decoder.hpp"
#include "platform/keyboard.hpp"
#include "platform/renderer.hpp"
#include "platform/terminal_size.hpp"

// The local console on the controlling terminal: the screen model drawn with escape sequences
// (CP437 shown as Unicode or ASCII look-alikes, PC colours as the terminal's 16), keys read and
// decoded.
namespace platform {

bool IsTerminal(int fd);

// Puts a terminal in raw mode for the run and gives it back its modes when destroyed.
class RawTerminalMode {
 public:
  explicit RawTerminalMode(int fd);
  ~RawTerminalMode();
  RawTerminalMode(const RawTerminalMode&) = delete;
  RawTerminalMode& operator=(const RawTerminalMode&) = delete;
  void Restore();

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
};

// Draws the 80x25 screen at the terminal's top left, and after the first frame only the cells
// that changed. A terminal smaller than 80x25 shows the part that fits and, on its last row, the
// size it needs; the cursor is hidden while its cell is out of sight.
//
//   TerminalRenderer renderer(1, ConsoleCharset());
//   ResizeWatch resizes([&renderer] { renderer.RedrawWhole(); });
//   waiter.AddSource(resizes);   // then Present before every wait, as usual
class TerminalRenderer final : public Renderer {
 public:
  // Where the renderer learns the terminal's size; read at the first frame and after RedrawWhole.
  using SizeSource = std::function<TerminalSize()>;

  // Without a size source the size is read from `outputFd` (TIOCGWINSZ).
  explicit TerminalRenderer(int outputFd, Charset charset = Charset::Utf8, SizeSource size = nullptr);
  ~TerminalRenderer() override;
  void Present(const ScreenModel& screen) override;
  void Restore() override;
  // The next Present clears the terminal and draws everything again at the size read anew:
  // for a resized terminal, or one whose contents something else has spoiled.
  void RedrawWhole() { redrawWhole_ = true; }

 private:
  // Reads the size and works out the view from it.
  void Measure();

  // The part of the terminal the screen is drawn in, and the row of the size notice (0: none).
  struct View {
    int rows = ScreenModel::kRows;
    int columns = ScreenModel::kColumns;
    int noticeRow = 0;
  };

  int fd_;
  Charset charset_;
  SizeSource size_;
  View view_;
  bool drawnOnce_ = false;
  bool redrawWhole_ = false;
  unsigned long lastVersion_ = ~0UL;
  int lastBells_ = 0;
  ScreenModel last_;
  // Where the terminal's cursor stands (0, 0 when unknown) and whether it is shown.
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  bool cursorShown_ = true;
};

class TerminalKeyboard final : public Keyboard {
 public:
  explicit TerminalKeyboard(int inputFd);
  std::optional<Key> ReadKey() override;
  int WaitDescriptor() const override { return fd_; }

 private:
  int fd_;
  KeyDecoder decoder_;
};

}  // namespace platform
