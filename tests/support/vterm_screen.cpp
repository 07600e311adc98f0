/*
 * Wraps libvterm as the caller's screen. Feed turns the door's bytes into UTF-8 (for PcBbs,
 * mapping CP437's high half and turning a form feed into clear-and-home) and writes them to the
 * emulator; the readers ask libvterm for cells and cursor state and turn them back into CP437
 * bytes and colour numbers. vt_ owns the emulator, while screen_ is obtained from it and goes with
 * it. Cell coordinates are 1-based and checked; colours go from libvterm's form to ANSI numbers,
 * and from there to PC numbers.
 */
#include "support/vterm_screen.hpp"

#include <vterm.h>

#include <array>
#include <stdexcept>

namespace testsupport {
namespace {

// Code page 437, bytes 128-255. Kept apart from the door's own table so that a test of the
// door's characters does not check the table against itself.
constexpr std::array<char32_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Encodes one code point as one to three UTF-8 bytes; three suffice because every table entry is
// below 0x10000. Example: 0x2591 becomes E2 96 91.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Reverses kHighHalf by a linear search. An empty cell (0) reads as a space and ASCII passes
// through. Example: 0x2591 is found at index 48, giving byte 0xB0.
char Cp437Byte(uint32_t code) {
  if (code == 0) return ' ';
  if (code < 0x80) return static_cast<char>(code);
  for (std::size_t index = 0; index < kHighHalf.size(); ++index) {
    if (kHighHalf[index] == code) return static_cast<char>(0x80 + index);
  }
  return '?';
}

// Swallows the replies libvterm would send back to the host.
void Discard(const char*, size_t, void*) {}

}  // namespace

VtermScreen::VtermScreen(Kind kind) : kind_(kind), vt_(vterm_new(kRows, kColumns)) {
  if (vt_ == nullptr) throw std::runtime_error("vterm_new failed");
  // The emulator reads UTF-8, which is why Feed converts CP437 first.
  vterm_set_utf8(vt_, 1);
  // Answers to terminal queries would pile up in libvterm's buffer.
  vterm_output_set_callback(vt_, Discard, nullptr);
  screen_ = vterm_obtain_screen(vt_);
  // A hard reset, so the screen starts blank with the default colours.
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::Feed(std::string_view bytes) {
  // Bytes go in untouched, so libvterm treats a form feed as a line feed here.
  if (kind_ == Kind::Utf8Ansi) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
    return;
  }
  std::string utf8;
  for (const char raw : bytes) {
    const auto byte = static_cast<unsigned char>(raw);
    // A form feed becomes clear-screen plus cursor-home, as a BBS terminal shows it.
    if (byte == '\f') {
      utf8 += "\x1b[2J\x1b[H";
    } else if (byte >= 0x80) {
      // Control bytes and escape sequences stay below 0x80 and pass through unchanged, so
      // libvterm's parser still sees a sequence that is split across Feed calls.
      AppendUtf8(utf8, kHighHalf[byte - 0x80]);
    } else {
      utf8 += raw;
    }
  }
  vterm_input_write(vt_, utf8.data(), utf8.size());
  // Flushes pending damage so the cells read next reflect everything fed.
  vterm_screen_flush_damage(screen_);
}

namespace {

// Turns 1-based coordinates into libvterm's 0-based ones, and throws for any cell off the 80x25
// grid rather than reading past it.
VTermScreenCell CellAt(VTermScreen* screen, int row, int column) {
  if (row < 1 || row > VtermScreen::kRows || column < 1 || column > VtermScreen::kColumns) {
    throw std::out_of_range("no such cell");
  }
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

// -1 for a colour outside the 16 of a PC (a direct RGB colour).
int PaletteIndex(const VTermColor& colour, int fallback) {
  // Default colours yield the caller's fallback (7 for foreground, 0 for background); an index
  // from the 256-colour palette at 16 or above gives -1.
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return fallback;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx < 16 ? colour.indexed.idx : -1;
  return -1;
}

}  // namespace

std::string VtermScreen::RowText(int row) const { return TextAt(row, 1, kColumns); }

std::string VtermScreen::TextAt(int row, int column, int width) const {
  std::string text;
  // Only the first code point of each cell is read, one byte per cell.
  for (int at = column; at < column + width; ++at) text += Cp437Byte(CellAt(screen_, row, at).chars[0]);
  return text;
}

std::string VtermScreen::Text() const {
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    std::string line = RowText(row);
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

int VtermScreen::CellForeground(int row, int column) const {
  const VTermScreenCell cell = CellAt(screen_, row, column);
  const int index = PaletteIndex(cell.fg, 7);
  // Bold brightens only colours 0-7. Example: plain bold leaves the default 7, which becomes 15.
  return cell.attrs.bold && index >= 0 && index < 8 ? index + 8 : index;
}

int VtermScreen::CellBackground(int row, int column) const {
  // Bold does not touch the background.
  return PaletteIndex(CellAt(screen_, row, column).bg, 0);
}

namespace {

// ANSI numbers red as bit 0 and blue as bit 2, and a PC the other way round; the table swaps those
// bits while bit 3 (bright) is kept and -1 passes through. Example: ANSI 9, bright red, gives 8 |
// 4 = 12.
int AnsiToPc(int ansi) {
  constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return ansi < 0 ? ansi : (ansi & 8) | kPcOfAnsi[ansi & 7];
}

}  // namespace

int VtermScreen::PcForeground(int row, int column) const { return AnsiToPc(CellForeground(row, column)); }

int VtermScreen::PcBackground(int row, int column) const { return AnsiToPc(CellBackground(row, column)); }

bool VtermScreen::CellBlink(int row, int column) const { return CellAt(screen_, row, column).attrs.blink != 0; }

int VtermScreen::CursorRow() const {
  VTermPos position{};
  // libvterm keeps the cursor in its state, 0-based; each getter adds 1.
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.row + 1;
}

int VtermScreen::CursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.col + 1;
}

}  // namespace testsupport
