// The screens tests' world: the play tests' world (headless harness, built
// resources, fresh GameData) plus the screens' routes, tuning overrides on
// top of the source tuning, and small helpers to find and tap buttons and to
// read the stored record.
//
//   class MyScreenTest : public screenstest::ScreensFixture {};
//   tune({{"失败扣心", "2"}});          // UTF-8 keys; read as GBK by the game
//   show(namedScene("Root"));
//   qv_scenePush(GameLife::createScene()); frames(1);
//   tapButton(1);
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "play/play_routes.h"
#include "play_fixture.h"
#include "qvcore/files.h"
#include "qvcore/ini.h"
#include "qvcore/text.h"
#include "qvframework/persist.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_menu.h"
#include "screens/screen_nav.h"
#include "state/game_data.h"

namespace screenstest {

class ScreensFixture : public playtest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        std::ifstream in(std::string(HEXPOP_SOURCE_DIR) + "/assets/tuning/qv.ini");
        std::stringstream text;
        text << in.rdbuf();
        tuningText_ = text.str();
        ASSERT_FALSE(tuningText_.empty()) << "assets/tuning/qv.ini not found";
        installTuning();
        screens_installPlayRoutes();
    }
    void TearDown() override {
        screens_routes() = {};
        play_routes() = PlayRoutes{};
        PlayFixture::TearDown();
        qv_iniClearCache();
    }

    // Replaces tuning values for this test (keys in UTF-8, as in the source).
    void tune(const std::map<std::string, std::string>& values) {
        for (const auto& [key, value] : values) overrides_[key] = value;
        qv_iniClearCache();
        qv_iniReload(QV_INI_DEFAULT_FILE);
    }
    static QVScene* namedScene(const char* name) {
        QVScene* s = QVScene::create();
        s->setSceneName(name);
        return s;
    }
    // The record as the key-value store holds it (after the pending save's frame).
    GameRecord stored() {
        frames(1);
        GameRecord r{};
        EXPECT_EQ(qv_dataLoad(GameData::kStoreName, &r, sizeof r), GAME_RECORD_SIZE);
        return r;
    }

private:
    // Resources from the built directory, except "qv.ini": the source tuning
    // with the overridden keys replaced, handed to the game in GBK.
    void installTuning() {
        playtest::serveTuning([this] { return qv_utf8ToGbk(patchedTuning()); });
    }
    std::string patchedTuning() const {
        std::istringstream in(tuningText_);
        std::string out, line;
        while (std::getline(in, line)) {
            for (const auto& [key, value] : overrides_)
                if (line.rfind(key + "=", 0) == 0) line = key + "=" + value;
            out += line + "\n";
        }
        return out;
    }

    std::string tuningText_;
    std::map<std::string, std::string> overrides_;
};

}  // namespace screenstest
