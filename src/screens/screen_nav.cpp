// Going from screen to screen, and the play field's routes into the screens.
#include "screens/screen_nav.h"

#include "play/game_run.h"             // Required for: GameRun (the stand-in destination)
#include "play/play_routes.h"          // Required for: play_routes (the table the play field calls)
#include "qvcore/log.h"                // Required for: __QVLOG (a scene that could not be built)
#include "qvframework/scene_stack.h"   // Required for: qv_scenePopToRoot, qv_sceneReplace
#include "screens/game_win_fail.h"     // Required for: GameWinFail (the result screen)

namespace {

// Empties the stack to the root and puts `scene` in its place.
void goTo(QVScene* scene, const char* what) {
    if (!scene) {
        __QVLOG(__FILE__, __LINE__)("screens: the %s could not be built", what);
        return;
    }
    qv_scenePopToRoot();
    qv_sceneReplace(scene, true);
}

// STAND-IN for the level pages and the world map until they exist: the play
// scene of lvPick, as the level pages would open it with autoLv3 set (the
// play scene copies lvPick into runLv itself).
QVScene* standInPlayScene() { return GameRun::createScene(); }

QVScene* build(const std::function<QVScene*()>& route) { return route ? route() : standInPlayScene(); }

}  // namespace

ScreenRoutes& screens_routes() {
    static ScreenRoutes routes;
    return routes;
}

void screens_goLevelPages() { goTo(build(screens_routes().levelPages), "level pages"); }

void screens_goWorldMap() { goTo(build(screens_routes().worldMap), "world map"); }

void screens_installPlayRoutes() {
    play_routes().resultScene = [] { return GameWinFail::createScene(); };
}
