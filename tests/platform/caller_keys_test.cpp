/*
 * Checks CallerKeyFilter against a table of raw input bytes and the keys that should come out:
 * escape sequences disappear, DEL becomes a backspace and every other byte passes through. Each
 * case is fed once whole and once cut in two at every position, so the filter must keep its place
 * in a sequence between Feed calls. A last test shows that a lone ESC is held until the next byte
 * arrives, with no timing involved.
 */
#include "platform/caller_keys.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::string keys;
};

// Each case holds a name for failure messages, the bytes as read from the caller, and the keys
// expected back.
const Case kCases[] = {
    {"plain keys", "12;q\r", "12;q\r"},
    {"DEL is backspace", "ab\x7f\x7f" "c", "ab\b\bc"},
    {"cursor keys", "1\x1b[A\x1b[B\x1b[C\x1b[D" "2", "12"},
    {"application cursor and F1-F4", "\x1bOA\x1bOP\x1bOS" "x", "x"},
    {"VT220 keys with numbers", "\x1b[1~\x1b[3~\x1b[21~\x1b[1;5A" "y", "y"},
    {"final byte 126 and 64 end it", "\x1b[~a\x1b[@b", "ab"},
    {"ESC then another key", "\x1bx\x1b\r", "x\r"},
    {"ESC ESC then a sequence", "\x1b\x1b[Az", "z"},
    {"a control byte ends a sequence and counts", "\x1b[12\r", "\r"},
    {"DEL ends a sequence and is backspace", "\x1b[1\x7f", "\b"},
    {"ESC ends a sequence and starts another", "\x1b[1\x1b[Aq", "q"},
    {"high byte ends a sequence and counts", "\x1b[\xE9", "\xE9"},
    // ESC [ and 14 parameter bytes make 16: dropped, and the next byte is a key even if final.
    {"sixteen bytes without an end", "\x1b[" + std::string(14, '1') + "A", "A"},
    {"fifteen bytes then the end", "\x1b[" + std::string(13, '1') + "A" + "b", "b"},
};

TEST(CallerKeyFilter, DropsKeySequencesAndMakesDelABackspace) {
  for (const Case& c : kCases) {
    CallerKeyFilter filter;
    EXPECT_EQ(filter.Feed(c.bytes), c.keys) << c.name;
  }
}

TEST(CallerKeyFilter, ASequenceSplitAcrossReadsIsDroppedTheSame) {
  for (const Case& c : kCases) {
    // cut runs from 0 to the full length, so an empty Feed at either end is covered too; with ESC
    // [ A cut at 1, the first call gets ESC alone and must return nothing.
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      CallerKeyFilter filter;
      std::string keys = filter.Feed(c.bytes.substr(0, cut));
      keys += filter.Feed(c.bytes.substr(cut));
      EXPECT_EQ(keys, c.keys) << c.name << " cut at " << cut;
    }
  }
}

TEST(CallerKeyFilter, ALoneEscWaitsForTheNextByteNotForATimer) {
  // ESC, [ and A arrive in three separate calls with no delay between them and are still dropped
  // as one sequence, while k passes through.
  CallerKeyFilter filter;
  EXPECT_EQ(filter.Feed("\x1b"), "");
  EXPECT_EQ(filter.Feed("["), "");
  EXPECT_EQ(filter.Feed("A"), "");
  EXPECT_EQ(filter.Feed("k"), "k");
}

}  // namespace
}  // namespace platform
