// The play tests' world: the headless harness at the 1280x720 design size,
// the built resources with their sprite sheets registered, a fresh saved
// state in the harness's private save directory, and a seeded generator.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "board/qv_rand.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "play/game_run.h"
#include "play/play_routes.h"
#include "qvcore/files.h"
#include "qvcore/ini.h"
#include "qvcore/log.h"
#include "qvcore/text.h"
#include "qvframework/persist.h"
#include "qvframework/resource_files.h"
#include "qvframework/scene_stack.h"
#include "qvframework/sprite_sheet.h"
#include "state/game_data.h"
#include "touch_support.h"

namespace playtest {

// Serves the resources from the build, except "qv.ini": the plain GBK text
// that `tuning` returns. The tuning is read afresh on its next lookup.
inline void serveTuning(std::function<std::string()> tuning) { qv_fileInstallEngineBackend(std::move(tuning)); }

class PlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<hx::Harness>(hx::HostConfig{.width = 1280, .height = 720});
        ASSERT_TRUE(harness_->ok());
        hx::FileUtils::instance().setSearchPaths({HEXPOP_RES_DIR});
        qv_fileInstallEngineBackend();
        qv_gatePurgeCachedData();  // an earlier harness took its sheets' frames and textures with it
        qv_gateInstallSheetLoader();
        qv_gateRegisterResourceSheets();
        boxes_ = 0;
        previousSink_ = qv_osSetMsgBoxSink([this](const std::wstring&, const std::wstring&) { ++boxes_; });
        GameData::purgeInstance();
        data().seedAdd = 20261224;  // one installation, so no board depends on the clock; a test may set its own
        qv_randSeed(1);
    }
    void TearDown() override {
        play_routes() = PlayRoutes{};       // no route of this test's screens outlives them
        qv_setNewestSceneForMenu(nullptr);  // no pointer to this test's scenes outlives them
        GameData::purgeInstance();
        qv_osSetMsgBoxSink(previousSink_);
        harness_.reset();
        qv_fileSetBackend({});
    }

    hx::Harness& harness() { return *harness_; }
    void frames(int n) { harness_->step(n); }
    void seconds(float s) { harness_->step(static_cast<int>(std::ceil(s * 60 - 1e-3f))); }
    GameData& data() { return *GameData::getInstance(); }
    int messageBoxes() const { return boxes_; }  // message boxes shown since SetUp (a missing picture or key shows one)

    // An empty scene with the given name, standing in for a screen.
    static QVScene* namedScene(const char* name) {
        QVScene* s = QVScene::create();
        s->setSceneName(name);
        return s;
    }
    // Makes `scene` the running scene (the first one, or in place of the
    // running one) and steps a frame, so that it has entered.
    void show(hx::Scene* scene) {
        if (hx::Director::instance().getRunningScene()) {
            qv_sceneReplace(scene, false);
        } else {
            hx::Director::instance().runWithScene(scene);
            qv_setNewestSceneForMenu(scene);  // as the application does for its first scene
        }
        frames(1);
    }
    // The button with `tag` on the running screen (depth first), or null.
    QVMenu* button(int tag) { return dynamic_cast<QVMenu*>(harness().findByTag(tag)); }
    // Taps the centre of a button's picture; false for no button.
    bool tap(const hx::Node* node) {
        const auto* menu = dynamic_cast<const QVMenu*>(node);
        if (!menu) return false;
        harness().tap(buttonCentre(menu));
        return true;
    }
    bool tapButton(int tag) { return tap(button(tag)); }  // false when the running screen has no such button
    // The play scene of `level` (0-based), entered: its countdown runs from here.
    GameRun* startGame(int level) {
        data().lvPick = level;
        QVScene* scene = GameRun::createScene();
        show(scene);
        return layerOf<GameRun>(scene);
    }
    // The screen's layer (a T) in the scene its createScene() made, or null.
    template <class T>
    static T* layerOf(hx::Scene* scene) {
        if (!scene) return nullptr;
        for (hx::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    template <class T>
    static T* runningLayer() {
        return layerOf<T>(hx::Director::instance().getRunningScene());
    }
    // The record as the key-value store holds it (after the pending save's frame).
    GameRecord stored() {
        frames(1);
        GameRecord r{};
        EXPECT_EQ(qv_dataLoad(GameData::kStoreName, &r, sizeof r), GAME_RECORD_SIZE);
        return r;
    }

private:
    std::unique_ptr<hx::Harness> harness_;
    QVMsgBoxSink previousSink_;
    int boxes_ = 0;
};

}  // namespace playtest
