// play/background_pause.h - a level pauses when the game goes to the
// background (the window lost the focus or was minimised): the pause dialog
// opens as the bar's pause button opens it, but only where a shot could be
// fired - not during the countdown or a shot, not once the level is won, and
// not under a dialog already open (the listener follows the play scene, so it
// hears nothing while something covers it). Coming back leaves the dialog
// open: the player resumes.
//
//   play_pauseInBackground(game);  // once, as the play scene is built
//
// Dependencies: GameRun, BubRun, play_routes, the engine's events. Main thread only.
#pragma once

class GameRun;

void play_pauseInBackground(GameRun* game);       // listens on the game's layer; gone with it
bool play_shotCouldBeFired(const GameRun& game);  // ready for a shot: countdown over, nothing in flight, not won
