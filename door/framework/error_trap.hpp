#pragma once
#include <string>

#include "door/framework/door.hpp"

namespace door {

// "Pipstumblers ERROR 57 at line 1234 on 12-10-1993 at 18:30:00" + CR LF
std::string ErrorLogLine(const std::string& title, int errorNumber, int lineNumber, const std::string& date,
                         const std::string& time);
// The failure's own message, or empty when its number has none.
std::string FailureMessage(int errorNumber);

// Logs the failure to DPERR.LOG, reports it on both screens and hands the line back.
// A failure inside the trap is not trapped again: the remaining messages are skipped.
[[noreturn]] void ErrorTrap(Door& door, int errorNumber, int lineNumber);

}  // namespace door
