/*
 * Two queries on a Door: its clock in whole seconds, and whether play is local.
 */
#include "door/framework/door.hpp"

#include <cmath>

namespace door {

double SecondsSinceMidnight(Door& door) { return std::floor(door.clock.Seconds()); }

bool IsLocal(const Door& door) { return door.info.LocalMode == 1 || !door.line; }

}  // namespace door
