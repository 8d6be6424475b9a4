// screens/screen_nav.h - going from one screen to another, and the routes
// the play field calls up into the screens.
//
// Going to a screen builds its scene, empties the scene stack down to the
// root (qv_scenePopToRoot) and replaces the root with the new scene
// (qv_sceneReplace(scene, true)); like every stack change it shows from the
// next frame on.
//
// Tests and tools may put their own scene makers into screens_routes(); an
// empty entry takes the default above.
//
//   screens_installPlayRoutes();   // at start-up, before the first level
//   screens_goLevelPages();        // from a button handler
//
// Dependencies: qvframework (scene stack, bridge, ad policy), play
// (play_routes), the screens it opens. Main thread only.
#pragma once

#include <functional>  // Required for: std::function (the scene makers)

class QVScene;

struct ScreenRoutes {
    std::function<QVScene*()> levelPages;  // the level pages' scene; empty: GameLv2
    std::function<QVScene*()> worldMap;    // the world map's scene; empty: GameLv
};

ScreenRoutes& screens_routes();  // the one table, empty until a test or tool fills it
void screens_goLevelPages();  // the level pages (GameLv2), which open lvPick's panel by themselves when autoLv3 is set
void screens_goWorldMap();    // the world map (GameLv)
void screens_installPlayRoutes();  // fills play_routes(): result screen, pause and prop dialogs, lack dialog, more apps, share, ad request
