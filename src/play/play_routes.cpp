/*
 * Forwards requests for screens and actions to callbacks held in one shared table, so the callers
 * need not include the screens. An entry left empty makes its request do nothing.
 */
#include "play/play_routes.h"

#include "qvcore/log.h"
#include "qvframework/scene_stack.h"

namespace {

void push(const std::function<QVScene*()>& make, const char* what) {
    // Calling an empty std::function throws std::bad_function_call, so the test must come first.
    if (!make) {
        __QVLOG(__FILE__, __LINE__)("play: no %s is installed", what);
        return;
    }
    qv_scenePush(make());
}

void call(const std::function<void()>& fn, const char* what) {
    if (!fn) {
        __QVLOG(__FILE__, __LINE__)("play: no %s is installed", what);
        return;
    }
    fn();
}

}  // namespace

PlayRoutes& play_routes() {
    // Built on the first call; shut-down assigns an empty PlayRoutes over it, which drops the
    // installed callbacks.
    static PlayRoutes routes;
    return routes;
}

void play_pushResult() { push(play_routes().resultScene, "result screen"); }

void play_replaceWithResult() {
    // Tested here because push() would stack the result on top instead of replacing the current
    // scene.
    if (!play_routes().resultScene) {
        __QVLOG(__FILE__, __LINE__)("play: no result screen is installed");
        return;
    }
    qv_sceneReplace(play_routes().resultScene(), true);
}

void play_pushPause() { push(play_routes().pauseScene, "pause dialog"); }
void play_pushProp() { push(play_routes().propScene, "prop dialog"); }
void play_pushShop() { push(play_routes().shopScene, "shop"); }
void play_showMoreApps() { call(play_routes().moreApps, "more-apps page"); }
void play_share() { call(play_routes().share, "share"); }

void play_requestAd() {
    // Unlike the other routes, an empty one is skipped without a log line.
    if (play_routes().adRequest) play_routes().adRequest();
}
