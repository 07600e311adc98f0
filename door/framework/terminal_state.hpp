#pragma once
#include <array>
#include <string>

namespace door {

// The eight colour selections, named foreground/background in PC attribute numbers.
enum class Colour { c4_0, c6_0, c7_0, c9_0, c10_0, c12_0, c14_0, c15_0 };
inline constexpr std::size_t kColourCount = 8;

struct ColourInfo {
  int fg;
  int bg;
  const char* ansi;  // the caller's sequence after ESC
};
const ColourInfo& Info(Colour colour);

// Which escape prefix a cursor position goes out with.
enum class Prefix { EscapePrefix, Esc };

// Shared output and input state of every screen.
struct TerminalState {
  std::string PendingText;
  std::string PendingControl;
  int SameLine = 0;
  int LinesShown = 0;
  std::string EscapePrefix;
  std::array<std::string, kColourCount> ColourStrings{};
  std::string InputLine;
  std::string TypeAhead;
  int NonStop = 0;
  double InputDeadline = 0;
};

}  // namespace door
