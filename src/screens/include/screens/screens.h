// screens/screens.h - the game's screens, one header per module. What they
// share with the play field (GameData, the My helpers) is in "state/".
#pragma once
