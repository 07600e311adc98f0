#include "platform/telnet.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using namespace std::string_literals;

struct Case {
  const char* name;
  std::string in;
  std::string data;
};

// What a telnet peer sends and what the door must read of it.
const Case kCases[] = {
    {"plain text", "hello\r", "hello\r"},
    {"negotiations dropped", "\xff\xfb\x01\xff\xfd\x03" "a\xff\xfc\x22\xff\xfe\x18" "b", "ab"},
    {"two-byte commands dropped", "a\xff\xf1" "b\xff\xf6" "c\xff\xf9", "abc"},
    {"subnegotiation dropped whole", "x\xff\xfa\x18\x00VT100\xff\xf0y"s, "xy"},
    {"IAC IAC inside a subnegotiation", "\xff\xfa\x1f\xff\xff\x01\xff\xf0z", "z"},
    {"IAC IAC is byte 255", "a\xff\xff" "b", "a\xff" "b"},
    {"CR NUL is one CR", "1\r\0002\r\000"s, "1\r2\r"},
    {"CR LF is one CR", "1\r\n2\r\n", "1\r2\r"},
    {"a lone LF stays", "a\nb", "a\nb"},
    {"CR CR", "\r\r\n", "\r\r"},
    {"CR then a command", "\r\xff\xf1" "a", "\ra"},
};

TEST(TelnetReader, TakesTheDataOutOfWhatAPeerSends) {
  for (const Case& c : kCases) {
    TelnetReader reader;
    EXPECT_EQ(reader.Feed(c.in), c.data) << c.name;
  }
}

TEST(TelnetReader, ReadsTheSameWhateverThePieces) {
  for (const Case& c : kCases) {
    for (std::size_t cut = 0; cut <= c.in.size(); ++cut) {
      for (std::size_t cut2 = cut; cut2 <= c.in.size(); ++cut2) {
        TelnetReader reader;
        std::string data = reader.Feed(c.in.substr(0, cut));
        data += reader.Feed(c.in.substr(cut, cut2 - cut));
        data += reader.Feed(c.in.substr(cut2));
        EXPECT_EQ(data, c.data) << c.name << " cut at " << cut << " and " << cut2;
      }
    }
  }
}

TEST(TelnetEscape, DoublesByte255Only) {
  EXPECT_EQ(TelnetEscape(std::string("a\xff" "b\xff\xff\r\n\0", 8)), std::string("a\xff\xff" "b\xff\xff\xff\xff\r\n\0", 11));
  EXPECT_EQ(TelnetEscape(""), "");
  // Every byte the door sends reaches a telnet peer's data as it was (in this order no CR is
  // followed by NUL or LF).
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  TelnetReader reader;
  EXPECT_EQ(reader.Feed(TelnetEscape(all)), all);
}

}  // namespace
}  // namespace platform
