// Render textures on the software renderer: what is drawn into them, how
// they read back (top row first) and how their sprite shows them (upright).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine_test_support.h"

namespace {

using Px = std::vector<int>;  // r, g, b, a

Px at(const hx::Image& img, int x, int y) {
    const uint8_t* p = img.pixels() + (static_cast<size_t>(y) * img.width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

Px at(enginetest::Canvas& c, int x, int y) {
    const SDL_Color p = c.pixel(x, y);
    return {p.r, p.g, p.b, p.a};
}

const Px kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kClear{0, 0, 0, 0};

// 16x16: the top 8 rows red, the bottom 8 blue, so a flip shows.
hx::Sprite* redOverBlue() {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int i = 0; i < 16 * 16; ++i) {
        const bool top = i < 16 * 8;
        px[i * 4 + 0] = top ? 255 : 0;
        px[i * 4 + 2] = top ? 0 : 255;
        px[i * 4 + 3] = 255;
    }
    return hx::Sprite::createWithTexture(hx::Texture2D::createWithRGBA(px.data(), 16, 16));
}

// The canvas goes last: every texture must be gone before its renderer is.
class RenderTextureTest : public ::testing::Test {
protected:
    std::unique_ptr<enginetest::Canvas> canvas_;
    enginetest::Canvas& makeCanvas() {
        canvas_ = std::make_unique<enginetest::Canvas>(64, 64, 64, 64);
        return *canvas_;
    }
    void SetUp() override { hx::Director::instance().reset(); }
    void TearDown() override {
        hx::Director::instance().reset();
        hx::AutoreleasePool::current().drain();
        canvas_.reset();
    }
};

// The 16x16 sprite lands on the texture's top-left quarter-ish: x 0..16,
// y 16..32 (y up) = image rows 0..15; wherever the capture origin is.
TEST_F(RenderTextureTest, DrawsNodesAtTheirWorldPlaceAndReadsBackTopRowFirst) {
    enginetest::Canvas& canvas = makeCanvas();
    const struct {
        hx::Vec2 origin, spriteAt;
    } cases[] = {{{0, 0}, {8, 24}}, {{100, 200}, {108, 224}}, {{-8, -8}, {0, 16}}};
    for (const auto& c : cases) {
        hx::RenderTexture* rt = hx::RenderTexture::create(32, 32);
        ASSERT_NE(rt, nullptr);
        hx::Node* parent = hx::Node::create();  // the sprite is drawn under its parent's transform
        parent->setPosition(c.spriteAt * 0.5f);
        hx::Sprite* s = redOverBlue();
        s->setPosition(c.spriteAt * 0.5f);
        parent->addChild(s);
        rt->setCaptureOrigin(c.origin);
        rt->beginWithClear({0, 0, 0, 0});
        rt->drawNode(s);
        rt->end();
        hx::Image* img = rt->newImage();
        ASSERT_NE(img, nullptr);
        ASSERT_EQ(img->width(), 32);
        ASSERT_EQ(img->height(), 32);
        EXPECT_EQ(at(*img, 0, 0), kRed) << c.origin.x;
        EXPECT_EQ(at(*img, 15, 7), kRed) << c.origin.x;
        EXPECT_EQ(at(*img, 0, 8), kBlue) << c.origin.x;
        EXPECT_EQ(at(*img, 15, 15), kBlue) << c.origin.x;
        EXPECT_EQ(at(*img, 16, 0), kClear) << c.origin.x;
        EXPECT_EQ(at(*img, 0, 16), kClear) << c.origin.x;
    }
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(canvas.renderer().readPixels(px, w, h));
    EXPECT_EQ(w, 64) << "end() returns to the frame";
}

TEST_F(RenderTextureTest, ItsSpriteShowsThePictureUpright) {
    enginetest::Canvas& canvas = makeCanvas();
    hx::RenderTexture* rt = hx::RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    hx::Sprite* s = redOverBlue();
    s->setPosition({8, 24});
    rt->beginWithClear({0, 0, 0, 0});
    rt->drawNode(s);
    rt->end();
    hx::Scene* scene = hx::Scene::create();
    rt->setPosition({32, 32});  // covers design x 16..48, y 16..48: the sprite at x 16..32, y 32..48
    scene->addChild(rt);
    EXPECT_EQ(rt->getContentSize(), (hx::Size{32, 32}));
    hx::Director::instance().runWithScene(scene);
    hx::Director::instance().mainLoop(1 / 60.0f);
    EXPECT_EQ(at(canvas, 20, 17), kRed);  // design y 46: the top half
    EXPECT_EQ(at(canvas, 31, 23), kRed);
    EXPECT_EQ(at(canvas, 20, 25), kBlue);  // design y 38
    EXPECT_EQ(at(canvas, 20, 40), (Px{0, 0, 0, 255})) << "transparent texture over the black frame";
}

TEST_F(RenderTextureTest, ClearFillsInsideOrOutsideBeginEnd) {
    makeCanvas();
    hx::RenderTexture* rt = hx::RenderTexture::create(8, 4);
    ASSERT_NE(rt, nullptr);
    rt->clear({0, 255, 0, 255});
    hx::Image* img = rt->newImage();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(at(*img, 0, 0), kGreen);
    EXPECT_EQ(at(*img, 7, 3), kGreen);
    rt->begin();
    rt->clear({255, 0, 0, 128});
    img = rt->newImage();  // read while begun
    rt->end();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(at(*img, 4, 2), (Px{255, 0, 0, 128})) << "clear replaces, it does not blend";
}

TEST_F(RenderTextureTest, SavesThroughImage) {
    makeCanvas();
    const enginetest::TempDir dir;
    const std::string png = dir.path() + "shot.png";
    hx::RenderTexture* rt = hx::RenderTexture::create(4, 4);
    ASSERT_NE(rt, nullptr);
    rt->clear({0, 0, 255, 255});
    EXPECT_TRUE(rt->saveToFile(png, false));
    EXPECT_FALSE(rt->saveToFile(dir.path() + "shot.bmp")) << "only PNG and JPEG";
    hx::Image back;
    ASSERT_TRUE(back.loadFromFile(png));
    EXPECT_EQ(back.width(), 4);
    EXPECT_EQ(at(back, 3, 3), kBlue);
}

TEST_F(RenderTextureTest, WithoutARendererKeepsItsSizeAndDrawsNothing) {
    ASSERT_EQ(hx::Renderer::current(), nullptr);
    hx::RenderTexture* rt = hx::RenderTexture::create(10, 20);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getContentSize(), (hx::Size{10, 20}));
    EXPECT_EQ(rt->pixelsWide(), 10);
    ASSERT_NE(rt->getSprite(), nullptr);
    rt->beginWithClear({1, 2, 3, 4});
    EXPECT_FALSE(rt->isBegun());
    rt->drawNode(redOverBlue());
    rt->end();
    EXPECT_EQ(rt->newImage(), nullptr);
    const enginetest::TempDir dir;
    EXPECT_FALSE(rt->saveToFile(dir.path() + "never.png"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(hx::RenderTexture::create(0, 5), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: "), std::string::npos);
}

// A side beyond the renderer's limit is refused before the renderer is asked:
// a software renderer would try to allocate the whole surface at once.
TEST_F(RenderTextureTest, ATargetBeyondTheLargestSideIsRefusedWithAMessage) {
    for (const bool drawing : {false, true}) {
        SCOPED_TRACE(drawing ? "with a renderer" : "without a renderer");
        if (drawing) makeCanvas();
        testing::internal::CaptureStderr();
        EXPECT_EQ(hx::RenderTexture::create(1 << 20, 1 << 20), nullptr);
        EXPECT_EQ(hx::RenderTexture::create(4, 16385), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("larger than the renderer holds (16384 per side)"), std::string::npos);
        EXPECT_NE(hx::RenderTexture::create(4, 4), nullptr);
    }
}

}  // namespace
