// The play tests' world: the headless harness at the 1280x720 design size,
// the built resources with their sprite sheets registered, a fresh saved
// state in the harness's private save directory, and a seeded generator.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "board/qv_rand.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "qvcore/files.h"
#include "qvcore/log.h"
#include "qvframework/resource_files.h"
#include "qvframework/sprite_sheet.h"
#include "screens/game_data.h"

namespace playtest {

class PlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<hx::Harness>(hx::HostConfig{.width = 1280, .height = 720});
        ASSERT_TRUE(harness_->ok());
        hx::FileUtils::instance().setSearchPaths({HEXPOP_RES_DIR});
        qv_fileInstallEngineBackend();
        qv_gateInstallSheetLoader();
        qv_gateRegisterResourceSheets();
        boxes_ = 0;
        previousSink_ = qv_osSetMsgBoxSink([this](const std::wstring&, const std::wstring&) { ++boxes_; });
        GameData::purgeInstance();
        GameData::getInstance();
        qv_randSeed(1);
    }
    void TearDown() override {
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

private:
    std::unique_ptr<hx::Harness> harness_;
    QVMsgBoxSink previousSink_;
    int boxes_ = 0;
};

}  // namespace playtest
