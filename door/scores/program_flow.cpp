#include "door/scores/program_flow.hpp"

#include "door/framework/exits.hpp"
#include "door/framework/output.hpp"
#include "door/game/round_play.hpp"
#include "door/scores/bulletins.hpp"
#include "door/scores/closing_screen.hpp"
#include "door/scores/instructions.hpp"
#include "door/scores/main_menu.hpp"
#include "door/scores/month_reset.hpp"
#include "door/scores/round_score.hpp"
#include "door/scores/score_board.hpp"
#include "door/scores/score_file.hpp"
#include "door/scores/title_screen.hpp"

namespace door {
namespace {

// The rounds of the call's one game, until the last is scored or the player quits;
// the total then goes into the month's table.
void PlayGame(Door& door) {
  GameState& game = door.game;
  game.RoundNumber = 1;
  game.PerfectRounds = 0;
  game.GameScore = 0;
  for (;;) {
    if (PlayRound(door) == RoundEnd::Quit) {
      door.scores.AccountBalance += game.GameScore;
      break;
    }
    ScoreRound(door);
    if (GameOver(game)) break;
  }
  SaveScores(door);
}

// After the game the call always ends here, never back at the menu.
[[noreturn]] void EndGame(Door& door) {
  if (GameComplete(door) == ScoresWanted::Yes) ShowScoreBoard(door, Form::AfterGame);
  WriteBulletins(door);
  ClosingScreen(door);
  ReturnToBbs(door);
}

}  // namespace

void RunDoor(Door& door) {
  ClearScreen(door);
  TitleScreen(door);
  LoadScores(door);
  CheckAccount(door);
  for (;;) {
    switch (MainMenu(door)) {
      case MenuChoice::Play:
        PlayGame(door);
        EndGame(door);
      case MenuChoice::Scores:
        ShowScoreBoard(door, Form::Menu);
        break;
      case MenuChoice::Instructions:
        ShowInstructions(door);
        break;
      case MenuChoice::Quit:
        if (ConfirmQuit(door) == QuitAnswer::Yes) ReturnToBbs(door, "Quit");
        break;
    }
  }
}

}  // namespace door
