// Cheaper frames: which pictures of a sheet count as opaque (copied without
// blending), the frame's clear, which waits for the first drawing and is
// left out under an opaque picture that covers the whole frame, and textures
// in the channel order of a window's surface.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "drawing_fixture.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace {

using enginetest::Rgb;

// A 200x100 sheet: opaque grey for x < 150 but for one clear pixel at
// (145, 95), transparent to the right of it.
hx::Texture2D* sheet() {
    std::vector<uint8_t> px(200 * 100 * 4, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 150; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * 200 + x) * 4];
            p[0] = p[1] = p[2] = 128;
            p[3] = x == 145 && y == 95 ? 254 : 255;
        }
    return hx::Texture2D::createWithRGBA(px.data(), 200, 100);
}

struct FrameCase {
    hx::Rect rect;
    bool rotated;
    bool opaque;
    const char* why;
};

TEST(OpaqueFrames, APictureIsOpaqueWhenEveryPixelOfItsRectangleIs) {
    enginetest::PoolDrain drain;
    hx::Texture2D* t = sheet();
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isOpaque());
    const FrameCase cases[] = {
        {{0, 0, 140, 100}, false, true, "inside the opaque part"},
        {{0, 50, 140, 50}, false, true, "its lower half"},
        {{0, 0, 150, 100}, false, false, "takes in the one clear pixel"},
        {{10, 60, 140, 40}, false, false, "takes in the clear pixel at its corner"},
        {{100, 0, 80, 50}, false, false, "reaches into the transparent part"},
        {{0, 0, 100, 140}, true, true, "stored turned: 140 wide, 100 high"},
        {{0, 0, 140, 100}, true, false, "stored turned: 100 wide, 140 high, beyond the sheet"},
    };
    for (const FrameCase& c : cases) {
        hx::SpriteFrame* f = hx::SpriteFrame::create(t, c.rect, c.rotated);
        EXPECT_EQ(f->isOpaque(), c.opaque) << c.why;
    }
}

class FrameClear : public enginetest::DrawingTest {
protected:
    hx::Director& d = hx::Director::instance();
    void SetUp() override {
        DrawingTest::SetUp();
        canvas(64, 24);
        d.setClearColor({0, 0, 255, 255});
    }
    // A scene with an opaque red picture of w x 24 points at the left edge.
    static hx::Scene* redPicture(int w) {
        const std::vector<uint8_t> px(static_cast<size_t>(w) * 24 * 4, 255);
        std::vector<uint8_t> red = px;
        for (size_t i = 1; i < red.size(); i += 4) red[i] = red[i + 1] = 0;
        hx::Sprite* s = hx::Sprite::createWithTexture(hx::Texture2D::createWithRGBA(red.data(), w, 24));
        s->setAnchorPoint({0, 0});
        hx::Scene* scene = hx::Scene::create();
        scene->addChild(s);
        return scene;
    }
    void show(hx::Scene* s) {
        d.replaceScene(s);
        d.mainLoop(1 / 60.0f);
    }
};

TEST_F(FrameClear, WhatNoPictureCoversShowsTheClearColourNotTheFrameBefore) {
    d.runWithScene(redPicture(64));
    d.mainLoop(1 / 60.0f);
    EXPECT_EQ(rgbAt({60, 12}), (Rgb{255, 0, 0})) << "the whole frame under the picture";
    show(redPicture(32));
    EXPECT_EQ(rgbAt({10, 12}), (Rgb{255, 0, 0}));
    EXPECT_EQ(rgbAt({60, 12}), (Rgb{0, 0, 255})) << "beside a picture that covers part of the frame";
    show(hx::Scene::create());
    EXPECT_EQ(rgbAt({10, 12}), (Rgb{0, 0, 255})) << "a frame that draws nothing is cleared";
}

// The software renderer on a window's XRGB8888 surface: textures are made in
// its channel order, and their colours and alpha come out as they went in.
TEST(TextureFormat, OnAWindowsSurfaceTexturesTakeItsChannelOrderAndKeepTheirColours) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 1, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    hx::View& view = hx::Director::instance().getView();
    view.setFrameSize(4, 1);
    view.setDesignResolution(4, 1, hx::ResolutionPolicy::NoBorder);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    {
        enginetest::PoolDrain drain;
        hx::Renderer r(sdl, &view, SDL_PIXELFORMAT_RGB888);
        EXPECT_EQ(r.textureFormat(), static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888));
        hx::Renderer::setCurrent(&r);
        const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
        hx::Texture2D* t = hx::Texture2D::createWithRGBA(px, 4, 1);
        r.beginFrame({0, 0, 0, 255});
        r.drawTexture(t, {0, 0, 4, 1}, false, {0, 0, 4, 1}, hx::AffineTransform::identity(), {});
        ASSERT_TRUE(r.readPixels(rgba, w, h));
        hx::Renderer::setCurrent(nullptr);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    ASSERT_EQ(rgba.size(), 16u);
    const auto at = [&](int x) { return Rgb{rgba[x * 4], rgba[x * 4 + 1], rgba[x * 4 + 2]}; };
    EXPECT_EQ(at(0), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(1), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(2), (Rgb{0, 0, 255}));
    EXPECT_NEAR(at(3)[0], 128, 1) << "half white over black";
}

}  // namespace
