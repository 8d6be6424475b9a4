// The dialogs tests' world: the screens fixture with the play field's pause
// and prop routes pointing at the real dialogs, the level pages replaced by a
// named stand-in that counts its builds (and remembers the hearts it saw),
// the Back key listener installed, and helpers to start a level, find a
// screen's layer and press Back.
#pragma once

#include <string>

#include "engine/event_dispatcher.h"
#include "play/bub_menu.h"
#include "play/bub_ray.h"
#include "play/bub_run.h"
#include "play/game_run.h"
#include "play/play_routes.h"
#include "qvframework/back_key.h"
#include "qvframework/scene_stack.h"
#include "screens/game_buy.h"
#include "screens/game_pause.h"
#include "screens/game_prop.h"
#include "screens/screen_nav.h"
#include "screens_fixture.h"
#include "state/game_data.h"

namespace dialogstest {

class DialogsFixture : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        harness().setDrawing(false);
        tune({{"跳关消耗心数", "1"}});
        for (int k = 0; k < 4; ++k) data().propSlot[k] = k;  // as the level-start panel writes it
        PlayRoutes& r = play_routes();
        r.pauseScene = [] { return GamePause::createScene(); };
        r.propScene = [] { return GameProp::createScene(); };
        r.adRequest = [this] { ++ads; };
        screens_routes().levelPages = [this] {
            ++levelPages;
            heartAtLevelPages = data().heart;
            return namedScene("LevelPages");
        };
        GameBuy::stampClock();  // the hearts dialog ticks the refill clock: no hearts come back during a test
        data().seedAdd = screenstest::kPictureSeedAdd;  // the same boards on every run
        qv_backKeyInstall();
    }
    void TearDown() override {
        qv_backKeyUninstall();
        ScreensFixture::TearDown();
    }

    // The play scene of `level`, run until the controller takes shots.
    GameRun* startReady(int level) {
        game = startGame(level);
        if (!game) return nullptr;
        for (int i = 0; i < 60 * 20; ++i) {
            if (game->run->ready && !game->countdown) return game;
            frames(1);
        }
        ADD_FAILURE() << "level " << level << " never became ready";
        return nullptr;
    }
    // A point above the launcher, inside the aiming band.
    hx::Vec2 aimPoint() const {
        const BubRun* run = game->run;
        return {run->sendXY.x - 60, (run->topLineY + run->bottomLineY) / 2};
    }
    // The layer of class T in the running scene, or null.
    template <class T>
    static T* running() {
        hx::Scene* s = qv_sceneGetRunning();
        if (!s) return nullptr;
        for (hx::Node* n : s->getChildren())
            if (auto* l = dynamic_cast<T*>(n)) return l;
        return nullptr;
    }
    // Pushes a screen and lets its pop-in animations end.
    void open(QVScene* scene) {
        qv_scenePush(scene);
        seconds(1);
    }
    // The Back key as the platform delivers it, then a frame for the stack change.
    void pressBack() {
        hx::EventDispatcher::instance().keyPressed(hx::KeyCode::Back);
        hx::EventDispatcher::instance().keyReleased(hx::KeyCode::Back);
        frames(1);
    }
    static std::string stack() { return qv_sceneGetSceneStackString(); }

    GameRun* game = nullptr;
    int ads = 0;
    int levelPages = 0;
    int heartAtLevelPages = -100;
};

}  // namespace dialogstest
