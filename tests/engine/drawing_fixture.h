// Engine tests that draw and read pixels back: tests/fixtures/engine on the
// search path, a software canvas made on first use, and the textures and
// fonts the test made released before the canvas goes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/label_bmfont.h"
#include "engine/texture_cache.h"
#include "engine_test_support.h"

namespace enginetest {

using Rgb = std::array<int, 3>;

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        hx::Director::instance().reset();
        savedPaths_ = hx::FileUtils::instance().searchPaths();
        hx::FileUtils::instance().setSearchPaths({std::string(HEXPOP_FIXTURES_DIR) + "/engine/"});
    }
    void TearDown() override {
        hx::Director::instance().reset();
        hx::AutoreleasePool::current().drain();
        hx::TextureCache::instance().removeAllTextures();  // before the renderer that made them goes
        hx::LabelBMFont::purgeCachedFonts();
        canvas_.reset();
        hx::FileUtils::instance().setSearchPaths(savedPaths_);
    }
    // w x h pixels showing w x h points. Call before loading anything that makes textures.
    Canvas& canvas(int w = 64, int h = 24) {
        if (!canvas_) {
            canvas_.emplace(w, h, static_cast<float>(w), static_cast<float>(h));
            height_ = h;
        }
        return *canvas_;
    }
    Rgb rgbAt(hx::Vec2 design) {  // the frame pixel under a design point (y up)
        const SDL_Color c = canvas().pixel(static_cast<int>(design.x), static_cast<int>(height_ - design.y));
        return {c.r, c.g, c.b};
    }

private:
    std::optional<Canvas> canvas_;
    std::vector<std::string> savedPaths_;
    int height_ = 24;
};

}  // namespace enginetest
