#pragma once
#include <source_location>
#include <stdexcept>
#include <string>

namespace door {

// Failure numbers that carry a message of their own, and the others the door raises.
namespace failure {
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIo = 57;
inline constexpr int kBadFileName = 64;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kDiskFull = 61;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kFileAccess = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kBadRecord = 13;  // "Type mismatch": a field that is not what the format says
}  // namespace failure

// A run-time failure: handed to the error trap, never resumed.
struct RuntimeFailure : std::runtime_error {
  RuntimeFailure(int number, int line, const std::string& detail)
      : std::runtime_error(detail), number(number), line(line) {}
  int number;
  int line;
};

[[noreturn]] void Fail(int number, const std::string& detail = {},
                       std::source_location where = std::source_location::current());

// Thrown by every road out of the call once its own steps are done; only main catches it.
struct EndOfCall {
  int status = 0;
};

inline constexpr int kStatusAfterTrap = 1;

}  // namespace door
