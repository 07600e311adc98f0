#pragma once

namespace setup {

// A PC text attribute: foreground 0-15 (16-31 blinking) on background 0-7.
struct Colour {
  int fg;
  int bg;
  bool operator==(const Colour&) const = default;
};

// The colours of the setup screens, named by what they are used for.
inline constexpr Colour kBoxLines{1, 0};
inline constexpr Colour kAnswer{9, 0};
inline constexpr Colour kLabel{10, 0};
inline constexpr Colour kChoiceText{11, 0};
inline constexpr Colour kChoiceNumber{12, 0};
inline constexpr Colour kBright{15, 0};
inline constexpr Colour kLastPrompt{31, 1};
inline constexpr Colour kFinal{3, 0};

}  // namespace setup
