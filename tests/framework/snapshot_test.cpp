// Snapshots: the 2x2 rounded mean, full and half sizes (odd frames drop the
// last row and column), rows top first, textures and sprites, the dated file
// names in the save directory, and no renderer.

#include <gtest/gtest.h>

#include <filesystem>  // Required for: the saved files
#include <regex>       // Required for: the dated names
#include <string>      // Required for: paths
#include <vector>      // Required for: pixels

#include "engine/director.h"      // Required for: runWithScene, the renderer
#include "engine/harness.h"       // Required for: hx::Harness
#include "engine/image.h"         // Required for: hx::Image
#include "engine/scene.h"         // Required for: hx::LayerColor
#include "engine/sprite.h"        // Required for: hx::Sprite
#include "engine/texture.h"       // Required for: hx::Texture2D
#include "engine_test_support.h"  // Required for: enginetest::TempDir
#include "qvcore/files.h"         // Required for: the save directory
#include "qvframework/snapshot.h"

namespace {

// Pixel (x, y) of an RGBA buffer w pixels wide, as {r, g, b, a}.
std::vector<int> at(const uint8_t* px, int w, int x, int y) {
    const uint8_t* p = px + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(SnapshotHalve, RoundedMeanOfEachTwoByTwoBlock) {
    struct Case {
        uint8_t red[4];  // top left, top right, bottom left, bottom right
        int mean;
    };
    const Case cases[] = {{{0, 1, 1, 1}, 1}, {{0, 0, 1, 1}, 1}, {{0, 0, 0, 1}, 0},     {{255, 255, 255, 255}, 255},
                          {{0, 0, 0, 0}, 0}, {{0, 0, 0, 2}, 1}, {{10, 20, 30, 41}, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mean);
        std::vector<uint8_t> px(2 * 2 * 4);
        for (int i = 0; i < 4; ++i) {
            px[static_cast<size_t>(i) * 4 + 0] = c.red[i];
            px[static_cast<size_t>(i) * 4 + 1] = 7;  // the same in every pixel
            px[static_cast<size_t>(i) * 4 + 2] = 0;
            px[static_cast<size_t>(i) * 4 + 3] = c.red[3 - i];  // alpha is averaged like the rest
        }
        const std::vector<uint8_t> half = qv_snapHalve(px.data(), 2, 2);
        ASSERT_EQ(half.size(), 4u);
        EXPECT_EQ(at(half.data(), 1, 0, 0), (std::vector<int>{c.mean, 7, 0, c.mean}));
    }
}

TEST(SnapshotHalve, OddSidesDropTheLastRowAndColumn) {
    // 3x3: only the top-left 2x2 block counts; 255 elsewhere would show.
    std::vector<uint8_t> px(3 * 3 * 4, 255);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) px[(static_cast<size_t>(y) * 3 + static_cast<size_t>(x)) * 4] = 4;
    const std::vector<uint8_t> half = qv_snapHalve(px.data(), 3, 3);
    ASSERT_EQ(half.size(), 4u);
    EXPECT_EQ(half[0], 4);

    EXPECT_TRUE(qv_snapHalve(px.data(), 1, 3).empty());
    EXPECT_TRUE(qv_snapHalve(nullptr, 4, 4).empty());
}

TEST(SnapshotFileName, DatedNameWithTheSize) {
    QVDateTime t;
    t.year = 2026, t.month = 3, t.day = 5, t.hour = 7, t.minute = 8, t.second = 9, t.millisecond = 42;
    EXPECT_EQ(qv_snapFileName(t, 640, 360, "png"), "2026-03-05_07-08-09_042_640x360.png");
    EXPECT_EQ(qv_snapFileName(t, 1280, 720, "jpg"), "2026-03-05_07-08-09_042_1280x720.jpg");
}

// A red screen whose top half is blue.
hx::Scene* twoColourScene() {
    hx::Scene* s = hx::Scene::create();
    s->addChild(hx::LayerColor::create({255, 0, 0, 255}));
    hx::LayerColor* top = hx::LayerColor::create({0, 0, 255, 255}, 1280, 360);
    top->setPosition({0, 360});
    s->addChild(top);
    return s;
}

TEST(Snapshot, FullAndHalfSizeWithTheTopRowFirst) {
    struct Case {
        int w, h;
        int fullW, fullH, halfW, halfH;
    };
    const Case cases[] = {{1280, 720, 1280, 720, 640, 360}, {1281, 721, 1281, 721, 640, 360}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        hx::Harness h({.width = c.w, .height = c.h});
        ASSERT_TRUE(h.ok());
        hx::Director::instance().runWithScene(twoColourScene());
        h.step();
        hx::Image* full = qv_snapShootImage(false, false);
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(full->width(), c.fullW);
        EXPECT_EQ(full->height(), c.fullH);
        EXPECT_EQ(at(full->pixels(), full->width(), 10, 10), (std::vector<int>{0, 0, 255, 255}));        // top: blue
        EXPECT_EQ(at(full->pixels(), full->width(), 10, c.h - 10), (std::vector<int>{255, 0, 0, 255}));  // bottom: red

        hx::Image* half = qv_snapShootImage(true, false);
        ASSERT_NE(half, nullptr);
        EXPECT_EQ(half->width(), c.halfW);
        EXPECT_EQ(half->height(), c.halfH);
        EXPECT_EQ(at(half->pixels(), half->width(), 5, 5), (std::vector<int>{0, 0, 255, 255}));
        EXPECT_EQ(at(half->pixels(), half->width(), 5, c.halfH - 5), (std::vector<int>{255, 0, 0, 255}));
    }
}

TEST(Snapshot, TextureAndSpriteFitTheVisibleWidth) {
    hx::Harness h({.width = 1280, .height = 720});
    ASSERT_TRUE(h.ok());
    hx::Director::instance().runWithScene(twoColourScene());
    h.step();
    hx::Texture2D* t = qv_snapShootTexture(true, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixelsWide(), 640);
    EXPECT_EQ(t->pixelsHigh(), 360);
    hx::Sprite* s = qv_snapShootSprite(true);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(s->getScaleY(), 2.0f);
    EXPECT_EQ(s->getPosition(), (hx::Vec2{640, 360}));
}

TEST(Snapshot, SavedFilesAreNamedAfterTheTimeAndSize) {
    enginetest::TempDir dir;
    const std::string savedDir = qv_fileGetSaveDir();
    qv_fileSetSaveDir(dir.path());
    hx::Harness h({.width = 1280, .height = 720});
    ASSERT_TRUE(h.ok());
    hx::Director::instance().runWithScene(twoColourScene());
    h.step();

    const std::string png = qv_snapShootAndSavePng(true, false);
    const std::string jpg = qv_snapShootAndSaveJpg(false, false);
    qv_fileSetSaveDir(savedDir);

    const std::regex name(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d_\d{3}_(\d+x\d+)\.(png|jpg))");
    std::smatch m;
    const std::string pngName = std::filesystem::path(png).filename().string();
    ASSERT_TRUE(std::regex_match(pngName, m, name)) << png;
    EXPECT_EQ(m[1].str(), "640x360");
    const std::string jpgName = std::filesystem::path(jpg).filename().string();
    ASSERT_TRUE(std::regex_match(jpgName, m, name)) << jpg;
    EXPECT_EQ(m[1].str(), "1280x720");
    EXPECT_EQ(std::filesystem::path(png).parent_path(), std::filesystem::path(dir.path()).parent_path());

    hx::Image back;
    ASSERT_TRUE(back.loadFromFile(png));
    EXPECT_EQ(back.width(), 640);
    EXPECT_EQ(back.height(), 360);
    EXPECT_TRUE(back.hasAlpha());  // PNG keeps its alpha channel
    ASSERT_TRUE(back.loadFromFile(jpg));
    EXPECT_EQ(back.width(), 1280);
}

TEST(Snapshot, WithoutARendererThereIsNothing) {
    ASSERT_EQ(hx::Director::instance().getRenderer(), nullptr);
    EXPECT_EQ(qv_snapShootImage(false), nullptr);
    EXPECT_EQ(qv_snapShootTexture(true), nullptr);
    EXPECT_EQ(qv_snapShootSprite(true), nullptr);
    EXPECT_EQ(qv_snapShootAndSavePng(true), "");
}

}  // namespace
