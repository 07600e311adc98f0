#pragma once
#include "door/framework/door.hpp"

namespace door {

// From the main menu the names get 20 columns; after a game, 23 like the bulletins.
enum class Form { Menu, AfterGame };

// The month's table on screen; returns after Enter.
void ShowScoreBoard(Door& door, Form form);

}  // namespace door
