#pragma once
#include <string>
#include <string_view>

// Telnet as a door speaks it on a socket the BBS has already negotiated: commands are dropped,
// never answered.
namespace platform {

inline constexpr unsigned char kIac = 255;

// The data in what a telnet peer sends, read in pieces of any size: IAC with its option byte and
// subnegotiations up to IAC SE are dropped, IAC IAC is byte 255, and CR NUL and CR LF are one CR.
class TelnetReader {
 public:
  std::string Feed(std::string_view bytes);

 private:
  enum class State { Data, AfterCr, Command, Option, Sub, SubIac };
  State state_ = State::Data;
};

// Data for a telnet peer: byte 255 doubled so it is not read as a command.
std::string TelnetEscape(std::string_view bytes);

}  // namespace platform
