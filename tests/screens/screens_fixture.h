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
#include "screens/game_buy.h"
#include "screens/screen_nav.h"
#include "test_files.h"
#include "state/game_data.h"

namespace screenstest {

// Pictures compared with references need what the clock decides held still:
// one installation's seed offset (the boards of its levels) and one moment of
// the heart clock (its refill countdown), for as long as the holder lives.
constexpr int kPictureSeedAdd = 4242;
struct StillHeartClock {
    StillHeartClock() {
        GameBuy::setClock([] { return 1700000000LL; });
        GameBuy::stampClock();
    }
    ~StillHeartClock() { GameBuy::setClock({}); }
    StillHeartClock(const StillHeartClock&) = delete;
    StillHeartClock& operator=(const StillHeartClock&) = delete;
};

class ScreensFixture : public playtest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        tuningText_ = testsupport::readAll(std::string(HEXPOP_SOURCE_DIR) + "/assets/tuning/qv.ini");
        ASSERT_FALSE(tuningText_.empty()) << "assets/tuning/qv.ini not found";
        installTuning();
        screens_installPlayRoutes();
    }
    void TearDown() override {
        screens_routes() = {};
        PlayFixture::TearDown();
        qv_iniClearCache();
    }

    // Replaces tuning values for this test (keys in UTF-8, as in the source).
    void tune(const std::map<std::string, std::string>& values) {
        for (const auto& [key, value] : values) overrides_[key] = value;
        qv_iniClearCache();
        qv_iniReload(QV_INI_DEFAULT_FILE);
    }
    // Levels 0..n-1 open (0 stars), the rest locked.
    void openLevels(int n) {
        for (int L = 0; L < GAME_LEVELS; ++L) data().lvStar[L] = L < n ? 0 : -1;
    }
    // T's scene in the running scene's place, entered; its layer.
    template <class T>
    T* showScreen() {
        QVScene* scene = T::createScene();
        show(scene);
        return layerOf<T>(scene);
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
