#pragma once
#include <string>
#include <termios.h>

#include "platform/key_decoder.hpp"
#include "platform/keyboard.hpp"
#include "platform/renderer.hpp"

// The local console on the controlling terminal: the screen model drawn with escape sequences
// (CP437 shown as Unicode, PC colours as the terminal's 16), keys read and decoded.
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

// Draws only the cells that changed since the last Present.
class TerminalRenderer final : public Renderer {
 public:
  explicit TerminalRenderer(int outputFd);
  ~TerminalRenderer() override;
  void Present(const ScreenModel& screen) override;
  void Restore() override;

 private:
  int fd_;
  bool drawnOnce_ = false;
  unsigned long lastVersion_ = ~0UL;
  int lastBells_ = 0;
  ScreenModel last_;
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
