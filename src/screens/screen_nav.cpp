// Going from screen to screen, and the play field's routes into the screens.
#include "screens/screen_nav.h"

#include "play/play_routes.h"         // Required for: play_routes (the table the play field calls)
#include "qvcore/log.h"               // Required for: __QVLOG (a scene that could not be built)
#include "qvframework/ad_policy.h"    // Required for: qv_adShowAd (the bar's ad request)
#include "qvframework/bridge.h"       // Required for: qv_osShowMoreApps, qv_shareScreen
#include "qvframework/scene_stack.h"  // Required for: qv_scenePopToRoot, qv_sceneReplace
#include "screens/game_coin_gem.h"    // Required for: GameCoinGem (the lack dialog the continue offer opens)
#include "screens/game_lv.h"          // Required for: GameLv (the world map)
#include "screens/game_lv2.h"         // Required for: GameLv2 (the level pages)
#include "screens/game_pause.h"       // Required for: GamePause
#include "screens/game_prop.h"        // Required for: GameProp
#include "screens/game_win_fail.h"    // Required for: GameWinFail (the result screen)

namespace {

// Empties the stack to the root and puts `scene` in its place. The scene is
// built before the stack changes: the level pages note the screen they come
// from while they build.
void goTo(QVScene* scene, const char* what) {
    if (!scene) {
        __QVLOG(__FILE__, __LINE__)("screens: the %s could not be built", what);
        return;
    }
    qv_scenePopToRoot();
    qv_sceneReplace(scene, true);
}

QVScene* build(const std::function<QVScene*()>& route, QVScene* (*fallback)()) { return route ? route() : fallback(); }

}  // namespace

ScreenRoutes& screens_routes() {
    static ScreenRoutes routes;
    return routes;
}

void screens_goLevelPages() { goTo(build(screens_routes().levelPages, &GameLv2::createScene), "level pages"); }

void screens_goWorldMap() { goTo(build(screens_routes().worldMap, &GameLv::createScene), "world map"); }

void screens_installPlayRoutes() {
    PlayRoutes& r = play_routes();
    r.resultScene = [] { return GameWinFail::createScene(); };
    r.pauseScene = [] { return GamePause::createScene(); };
    r.propScene = [] { return GameProp::createScene(); };
    r.shopScene = [] { return GameCoinGem::createScene(); };
    r.moreApps = [] { qv_osShowMoreApps(); };
    r.share = [] { qv_shareScreen(); };
    r.adRequest = [] { qv_adShowAd(); };
}
