/*
 * Raises a RuntimeFailure carrying the caller's source line and detail.
 */
#include "door/framework/failure.hpp"

namespace door {

void Fail(int number, const std::string& detail, std::source_location where) {
  throw RuntimeFailure(number, static_cast<int>(where.line()), detail);
}

}  // namespace door
