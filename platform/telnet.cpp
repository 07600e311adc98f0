/*
 * Strips telnet commands from what a peer sends, using a state machine whose state lasts between
 * Feed calls, so a command or a CR pair split across two pieces is still recognised. TelnetEscape
 * works the other way, doubling IAC in data going to the peer.
 */
#include "platform/telnet.hpp"

namespace platform {
namespace {

// WILL through DONT are the four negotiation commands, 251 to 254, and each is followed by one
// option byte.
constexpr unsigned char kSe = 240;
constexpr unsigned char kSb = 250;
constexpr unsigned char kWill = 251;
constexpr unsigned char kDont = 254;

}  // namespace

std::string TelnetReader::Feed(std::string_view bytes) {
  std::string data;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (state_) {
      // A NUL or LF right after CR is swallowed. Any other byte falls through as data: CR 'a'
      // gives CR 'a', and CR IAC starts a command.
      case State::AfterCr:
        state_ = State::Data;
        if (byte == 0 || byte == '\n') break;
        [[fallthrough]];
      case State::Data:
        if (byte == kIac) {
          state_ = State::Command;
        } else {
          data.push_back(ch);
          if (byte == '\r') state_ = State::AfterCr;
        }
        break;
      case State::Command:
        if (byte == kIac) {
          // IAC IAC stands for a data byte 255.
          data.push_back(ch);
          state_ = State::Data;
        } else if (byte == kSb) {
          state_ = State::Sub;
        } else if (byte >= kWill && byte <= kDont) {
          state_ = State::Option;
        } else {
          state_ = State::Data;  // a two-byte command (NOP, AYT, GA, ...), dropped whole
        }
        break;
      case State::Option:
        // The option byte is dropped, whatever its value.
        state_ = State::Data;
        break;
      case State::Sub:
        // Bytes of a subnegotiation are dropped until an IAC that may begin its end.
        if (byte == kIac) state_ = State::SubIac;
        break;
      case State::SubIac:
        // Only IAC SE ends a subnegotiation; IAC IAC is a 255 inside it.
        state_ = byte == kSe ? State::Data : State::Sub;
        break;
    }
  }
  return data;
}

std::string TelnetEscape(std::string_view bytes) {
  std::string out;
  // Each 255 adds one byte: {65, 255} becomes {65, 255, 255}.
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    out.push_back(ch);
    if (static_cast<unsigned char>(ch) == kIac) out.push_back(ch);
  }
  return out;
}

}  // namespace platform
