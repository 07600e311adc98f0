#pragma once
#include "door/framework/door.hpp"

// The opening picture and the title page, shown once per call.
namespace door {

// The stemmed glass and the presenter's line; returns after Enter.
void IntroScreen(Door& door);
// The intro, then the title page with the BBS line; returns after Enter with the screen cleared.
void TitleScreen(Door& door);

}  // namespace door
