#pragma once
#include <string>

#include "door/framework/door.hpp"

// The two score bulletins the BBS shows to every caller, rewritten after each game.
namespace door {

// The whole ANSI bulletin, CR LF line ends.
std::string AnsiBulletinText(const ScoreTable& table);
// The whole plain bulletin, CR LF line ends.
std::string PlainBulletinText(const ScoreTable& table);

// Switches five colours to the bulletins' plain codes for the rest of the call, then writes
// both bulletins at the paths of configuration lines 7 and 8 (none in local play or when line 7
// is empty). A path that cannot be written ends the door with its failure number.
void WriteBulletins(Door& door);

}  // namespace door
