#pragma once
#include <string>

namespace platform {

// This process's id in decimal digits: a name no other running process has.
std::string ProcessIdText();

}  // namespace platform
