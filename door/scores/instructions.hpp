#pragma once
#include "door/framework/door.hpp"

namespace door {

inline constexpr const char* kInstructionsFileName = "PIPTUM.TXT";

// Lists PIPTUM.TXT page by page; returns after Enter. A missing file ends the door (failure 53).
void ShowInstructions(Door& door);

}  // namespace door
