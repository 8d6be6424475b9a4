// The stage of the widget tests that drive a widget with scripted fingers: the
// headless harness on a 1280x720 frame at 96 DPI (1 point = 1 pixel), the
// 1280x720 design gate, and an empty running scene to add the widget to.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/director.h"          // Required for: runWithScene, the view's DPI
#include "engine/event_dispatcher.h"  // Required for: dispatcher reset
#include "engine/harness.h"           // Required for: hx::Harness (frames and fingers)
#include "engine/renderer.h"          // Required for: readPixels
#include "engine/scene.h"             // Required for: hx::Scene
#include "qvframework/geometry.h"     // Required for: the design mode

namespace widgetstest {

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        hx::Director::instance().reset();
        hx::EventDispatcher::instance().reset();
        h_ = std::make_unique<hx::Harness>(hx::HostConfig{.width = 1280, .height = 720});
        ASSERT_TRUE(h_->ok());
        qv_gateSetDesignSize1280x720_960();
        qv_gateForget();
        hx::Director::instance().getView().setDpi(96);
        scene_ = hx::Scene::create();
        hx::Director::instance().runWithScene(scene_);
        h_->step();
    }
    void TearDown() override {
        h_.reset();
        hx::AutoreleasePool::current().drain();
    }
    // RGBA of the frame pixel (x, y), top-left origin.
    hx::Color4B pixel(int x, int y) {
        std::vector<uint8_t> px;
        int w = 0, hgt = 0;
        h_->host().renderer().readPixels(px, w, hgt);
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    std::unique_ptr<hx::Harness> h_;
    hx::Scene* scene_ = nullptr;
};

}  // namespace widgetstest
