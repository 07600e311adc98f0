#pragma once
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace testsupport {

// What a caller's 80x25 ANSI terminal shows for the door's byte stream, by a real terminal
// emulator (libvterm). Rows and columns are 1-based; texts read back are code page 437.
class VtermScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  enum class Kind {
    PcBbs,    // a terminal built for BBSes: code page 437 bytes, a form feed clears and homes
    Utf8Ansi  // any other ANSI terminal (a Linux terminal, SSH): UTF-8, a form feed is a line feed
  };

  explicit VtermScreen(Kind kind = Kind::PcBbs);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  // The bytes as the door sent them: code page 437, or UTF-8 for a Utf8Ansi terminal.
  void Feed(std::string_view bytes);

  // The row as 80 CP437 bytes, blank cells as spaces ('?' for a character CP437 lacks).
  std::string RowText(int row) const;
  std::string TextAt(int row, int column, int width) const;
  // Every row, trailing blanks removed, one line each: for failure messages.
  std::string Text() const;

  // Colours as ANSI numbers them (SGR 30-37: 0 black, 1 red, 2 green, 3 yellow, 4 blue, ...).
  // Foreground 0-15, bold raising 0-7 to 8-15 as PC BBS terminals show it; default 7.
  // -1 for a colour outside the 16.
  int CellForeground(int row, int column) const;
  // Background (default 0).
  int CellBackground(int row, int column) const;
  // The same colours as PC text-attribute numbers (0 black, 1 blue, 2 green, 3 cyan, 4 red,
  // 5 magenta, 6 brown, 7 light grey, 8-15 their bright forms): the numbers the door's
  // colour f/b are written with.
  int PcForeground(int row, int column) const;
  int PcBackground(int row, int column) const;
  bool CellBlink(int row, int column) const;

  int CursorRow() const;
  int CursorColumn() const;

 private:
  Kind kind_;
  VTerm* vt_;
  VTermScreen* screen_;
};

}  // namespace testsupport
