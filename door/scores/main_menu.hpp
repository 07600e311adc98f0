#pragma once
#include "door/framework/door.hpp"

// The main menu and its quit question.
namespace door {

enum class MenuChoice { Play, Scores, Instructions, Quit };

// Draws the menu until the caller gives one of its four answers exactly.
MenuChoice MainMenu(Door& door);

enum class QuitAnswer { Yes, No };

// "Do you really want to quit" until the answer is Y or N in either case.
QuitAnswer ConfirmQuit(Door& door);

}  // namespace door
