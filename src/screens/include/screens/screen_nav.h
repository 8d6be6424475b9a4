// screens/screen_nav.h - going from one screen to another, and the routes
// the play field calls up into the screens.
//
// Going to a screen builds its scene, empties the scene stack down to the
// root (qv_scenePopToRoot) and replaces the root with the new scene
// (qv_sceneReplace(scene, true)); like every stack change it shows from the
// next frame on.
//
// STAND-IN: the level pages and the world map are not built yet. Until they
// are, both go-functions open the play scene of GameData::lvPick directly,
// which is what the level pages end up doing when they open with autoLv3 set
// (the level-start panel is skipped, no heart is asked for). The one-shot
// hand-over fields (autoLv3, backToLv, newLv, heartLost) are left as they are
// for the real pages to consume.
//
// Tests and tools may put their own scene makers into screens_routes(); an
// empty entry takes the default above.
//
//   screens_installPlayRoutes();   // at start-up, before the first level
//   screens_goLevelPages();        // from a button handler
//
// Dependencies: qvframework (scene stack), play (GameRun, play_routes),
// GameWinFail. Main thread only.
#pragma once

#include <functional>  // Required for: std::function (the scene makers)

class QVScene;

struct ScreenRoutes {
    std::function<QVScene*()> levelPages;  // the level pages' scene; empty: the stand-in
    std::function<QVScene*()> worldMap;    // the world map's scene; empty: the stand-in
};

ScreenRoutes& screens_routes();    // the one table, empty until a test or tool fills it
void screens_goLevelPages();       // the level pages (for now: the play scene of lvPick)
void screens_goWorldMap();         // the world map (for now: the play scene of lvPick)
void screens_installPlayRoutes();  // fills play_routes() with the screens that exist: the result screen
