#include "door/scores/program_flow.hpp"

#include "door/framework/exits.hpp"
#include "door/framework/input.hpp"
#include "door/framework/output.hpp"

namespace door {

void RunDoor(Door& door) {
  ClearScreen(door);
  PressEnter(door);
  ReturnToBbs(door);
}

}  // namespace door
