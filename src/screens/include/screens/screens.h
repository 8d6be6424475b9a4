// screens/screens.h - the game's screens and what they share: the saved game
// state (GameData) and the screen helpers (My). One header per module.
#pragma once
