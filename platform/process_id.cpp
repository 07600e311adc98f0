/*
 * Gives this process's id from getpid as decimal text.
 */
#include "platform/process_id.hpp"

#include <unistd.h>

namespace platform {

std::string ProcessIdText() { return std::to_string(::getpid()); }

}  // namespace platform
