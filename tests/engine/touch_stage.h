// The stage of the engine's touch tests: a 1280x720 view (1 point = 1 pixel),
// a scene, and a log that the tests' listeners and items write to and that
// taken() hands over and clears. The test's SetUp fills the scene and runs it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/scene.h"

namespace enginetest {

class TouchStage : public ::testing::Test {
protected:
    hx::Director& d = hx::Director::instance();
    hx::EventDispatcher& ed = hx::EventDispatcher::instance();
    std::vector<std::string> log;
    hx::RefPtr<hx::Scene> scene;

    void SetUp() override {
        d.reset();
        ed.reset();
        d.getView().setFrameSize(1280, 720);
        d.getView().setDesignResolution(1280, 720, hx::ResolutionPolicy::NoBorder);
        scene = hx::Scene::create();
    }
    void TearDown() override {
        ed.reset();
        scene = nullptr;
        d.reset();
        hx::AutoreleasePool::current().drain();
    }
    // The scene runs and a first frame passes.
    void run() {
        d.runWithScene(scene.get());
        frame();
    }
    void frame() { d.mainLoop(1 / 60.0f); }
    hx::Vec2 px(hx::Vec2 p) { return d.getView().designToPixel(p); }
    // The log so far, comma-separated, and cleared.
    std::string taken() {
        std::string s;
        for (const auto& e : log) s += (s.empty() ? "" : ",") + e;
        log.clear();
        return s;
    }
};

}  // namespace enginetest
