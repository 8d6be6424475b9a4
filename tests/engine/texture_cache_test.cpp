// Sprite sheets of formats 0, 1 and 2 through the texture and frame caches,
// and the renderer drawing a frame that the sheet stores turned.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine/plist.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/value.h"
#include "engine_test_support.h"
#include "memory_cap.h"

namespace {

class SheetTest : public ::testing::Test {
protected:
    enginetest::TempDir temp;
    std::filesystem::path dir = temp.path();
    std::vector<std::string> savedPaths;

    void SetUp() override {
        hx::Director::instance().reset();
        savedPaths = hx::FileUtils::instance().searchPaths();
        hx::FileUtils::instance().setSearchPaths({dir.string()});
        // An 8x4 atlas: left half red, right half blue; pixel (7, 0) green.
        std::vector<uint8_t> px(8 * 4 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t* p = &px[(y * 8 + x) * 4];
                p[0] = x < 4 ? 255 : 0;
                p[2] = x < 4 ? 0 : 255;
                p[3] = 255;
            }
        px[7 * 4 + 0] = 0;
        px[7 * 4 + 1] = 255;
        px[7 * 4 + 2] = 0;
        hx::Image img;
        ASSERT_TRUE(img.loadFromRGBA(px.data(), 8, 4));
        ASSERT_TRUE(img.saveToFile((dir / "atlas.png").string(), false));
    }
    void TearDown() override {
        hx::SpriteFrameCache::instance().removeSpriteFrames();
        hx::TextureCache::instance().removeAllTextures();
        hx::FileUtils::instance().setSearchPaths(savedPaths);
        hx::Director::instance().reset();
    }
    void writeSheet(const std::string& name, int format, const hx::ValueMap& frames, const std::string& texture = "atlas.png") {
        hx::ValueMap meta{{"format", format}, {"textureFileName", texture}};
        hx::ValueMap sheet{{"frames", frames}, {"metadata", meta}};
        ASSERT_TRUE(hx::Plist::writeFile(sheet, (dir / name).string()));
    }
};

TEST_F(SheetTest, ReadsEveryFormat) {
    writeSheet(
        "f0.plist", 0,
        {{"a.png",
          hx::ValueMap{{"x", 0}, {"y", 0}, {"width", 4}, {"height", 4}, {"offsetX", 1}, {"offsetY", -1}, {"originalWidth", -6}, {"originalHeight", 6}}}});
    writeSheet("f1.plist", 1, {{"b.png", hx::ValueMap{{"frame", "{{4,0},{4,4}}"}, {"offset", "{0,0}"}, {"sourceSize", "{4,4}"}}}});
    writeSheet("f2.plist", 2,
               {{"c.png", hx::ValueMap{{"frame", "{{0,0},{8,4}}"}, {"offset", "{0,0}"}, {"sourceSize", "{4,8}"}, {"rotated", true}}}});
    auto& frames = hx::SpriteFrameCache::instance();
    for (const char* f : {"f0.plist", "f1.plist", "f2.plist"}) EXPECT_TRUE(frames.addSpriteFramesWithFile(f)) << f;
    hx::SpriteFrame* a = frames.getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getOriginalSize(), (hx::Size{6, 6})) << "absolute values of the original size";
    EXPECT_EQ(a->getOffset(), (hx::Vec2{1, -1}));
    EXPECT_EQ(frames.getSpriteFrameByName("b.png")->getRect(), (hx::Rect{4, 0, 4, 4}));
    EXPECT_TRUE(frames.getSpriteFrameByName("c.png")->isRotated());
    EXPECT_EQ(hx::TextureCache::instance().count(), 1u) << "one texture for the three sheets";
    EXPECT_FALSE(frames.addSpriteFramesWithFile("missing.plist"));
    EXPECT_EQ(hx::Sprite::createWithSpriteFrameName("nope.png"), nullptr);
}

TEST_F(SheetTest, TurnedFrameIsDrawnUpright) {
    enginetest::Canvas canvas(4, 8, 4, 8);
    // The 8x4 atlas holds a 4-wide, 8-high picture turned a quarter clockwise:
    // upright, the atlas' top row runs up the picture's left edge, so its left
    // half (red) is the bottom, its right half (blue) the top, and the atlas'
    // top-right pixel (green) the picture's top-left corner.
    writeSheet("turned.plist", 2,
               {{"t.png", hx::ValueMap{{"frame", "{{0,0},{4,8}}"}, {"offset", "{0,0}"}, {"sourceSize", "{4,8}"}, {"rotated", true}}}});
    ASSERT_TRUE(hx::SpriteFrameCache::instance().addSpriteFramesWithFile("turned.plist"));
    hx::Scene* s = hx::Scene::create();
    hx::Sprite* sp = hx::Sprite::createWithSpriteFrameName("t.png");
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->getContentSize(), (hx::Size{4, 8}));
    sp->setPosition({2, 4});
    s->addChild(sp);
    hx::Director::instance().runWithScene(s);
    hx::Director::instance().mainLoop(1 / 60.0f);
    const SDL_Color top = canvas.pixel(2, 1), bottom = canvas.pixel(1, 6), corner = canvas.pixel(0, 0);
    EXPECT_EQ((std::vector<int>{top.r, top.b}), (std::vector<int>{0, 255})) << "blue on top";
    EXPECT_EQ((std::vector<int>{bottom.r, bottom.b}), (std::vector<int>{255, 0})) << "red below";
    EXPECT_EQ(corner.g, 255) << "the atlas' top-right pixel at the top left";
}

// A purge keeps each texture something still shows, with every frame of its
// sheet (a picture of it not shown yet still finds its frame), and frees the
// rest; a purged sheet asked for again loads again.
TEST_F(SheetTest, PurgeFreesOnlyWhatNothingHolds) {
    for (const char* copy : {"held.png", "idle.png"}) std::filesystem::copy_file(dir / "atlas.png", dir / copy);
    const auto quarter = [](const char* rect) {
        return hx::ValueMap{{"frame", rect}, {"offset", "{0,0}"}, {"sourceSize", "{4,4}"}};
    };
    writeSheet("shown.plist", 2, {{"shown.png", quarter("{{0,0},{4,4}}")}, {"spare.png", quarter("{{4,0},{4,4}}")}});
    writeSheet("held.plist", 2, {{"held.png", quarter("{{0,0},{4,4}}")}}, "held.png");
    writeSheet("idle.plist", 2, {{"idle.png", quarter("{{0,0},{4,4}}")}}, "idle.png");
    auto& frames = hx::SpriteFrameCache::instance();
    auto& textures = hx::TextureCache::instance();
    for (const char* sheet : {"shown.plist", "held.plist", "idle.plist"})
        ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet)) << sheet;
    hx::RefPtr<hx::Sprite> sprite = hx::Sprite::createWithSpriteFrameName("shown.png");
    hx::RefPtr<hx::SpriteFrame> frame = frames.getSpriteFrameByName("held.png");
    hx::AutoreleasePool::current().drain();  // as at the start of a frame

    frames.removeUnusedSpriteFrames();
    textures.removeUnusedTextures();
    EXPECT_EQ(textures.count(), 2u);
    EXPECT_EQ(sprite->getTexture(), textures.getTextureForKey("atlas.png")) << "the shown texture stays cached";
    EXPECT_NE(textures.getTextureForKey("held.png"), nullptr) << "a frame held on its own keeps its texture";
    EXPECT_EQ(textures.getTextureForKey("idle.png"), nullptr);
    EXPECT_NE(frames.getSpriteFrameByName("spare.png"), nullptr) << "the shown sheet keeps its other frames";
    EXPECT_EQ(frames.getSpriteFrameByName("idle.png"), nullptr);

    EXPECT_TRUE(frames.addSpriteFramesWithFile("idle.plist"));
    EXPECT_NE(frames.getSpriteFrameByName("idle.png"), nullptr);
    EXPECT_EQ(textures.count(), 3u);
}

// A w x w picture file: a gradient (small as a file, whole as pixels) with
// alpha 255 everywhere except where `clear` pixels at the start are 0.
void writePicture(const std::filesystem::path& path, int w, bool rgb = false, int clear = 0) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * w * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<uint8_t>(i / 4 % w);
        px[i + 1] = static_cast<uint8_t>(i / 4 / w);
        px[i + 2] = 90;
        px[i + 3] = static_cast<int>(i / 4) < clear ? 0 : 255;
    }
    hx::Image img;
    ASSERT_TRUE(img.loadFromRGBA(px.data(), w, w));
    ASSERT_TRUE(img.saveToFile(path.string(), rgb));
}

// Loading a picture file holds one decoded copy at most besides the
// textures, and none once its texture exists: two large pictures load within
// the room of three and a half (two textures and one decoded picture at a
// time), in either texture format.
TEST_F(SheetTest, PictureFilesLoadWithOneDecodedCopyAtATime) {
    if (!fixtures::memoryCapAvailable()) GTEST_SKIP() << "the address space cannot be capped under AddressSanitizer";
    constexpr int kSide = 1024;
    constexpr size_t kPicture = size_t{kSide} * kSide * 4;
    writePicture(dir / "big-a.png", kSide);
    writePicture(dir / "big-b.png", kSide);
    enginetest::Canvas canvas(16, 16, 16, 16);
    ASSERT_NE(hx::TextureCache::instance().addImage("atlas.png"), nullptr);  // the decoder and the renderer are set up
    for (const hx::PixelFormat format : {hx::PixelFormat::RGBA8888, hx::PixelFormat::RGBA4444}) {
        hx::Texture2D::setDefaultPixelFormat(format);
        const int status = fixtures::runWithMemoryBudget(kPicture * 7 / 2, [] {
            auto& cache = hx::TextureCache::instance();
            return cache.addImage("big-a.png") && cache.addImage("big-b.png");
        });
        EXPECT_EQ(status, 0) << (format == hx::PixelFormat::RGBA4444 ? "RGBA4444" : "RGBA8888");
    }
    hx::Texture2D::setDefaultPixelFormat(hx::PixelFormat::RGBA8888);
}

// A texture made from a picture file knows whether every pixel is opaque
// (the renderer then draws it without blending).
TEST_F(SheetTest, TexturesOfPictureFilesKnowWhetherTheyAreOpaque) {
    struct Case {
        const char* file;
        bool rgb;   // saved without an alpha channel
        int clear;  // pixels with alpha 0
        bool opaque;
    };
    const Case cases[] = {
        {"solid.png", false, 0, true}, {"one-clear.png", false, 1, false}, {"all-clear.png", false, 64, false},
        {"rgb.png", true, 0, true},    {"photo.jpg", true, 0, true},
    };
    enginetest::Canvas canvas(16, 16, 16, 16);
    for (const Case& c : cases) {
        writePicture(dir / c.file, 8, c.rgb, c.clear);
        hx::Texture2D* t = hx::TextureCache::instance().addImage(c.file);
        ASSERT_NE(t, nullptr) << c.file;
        EXPECT_EQ(t->isOpaque(), c.opaque) << c.file;
    }
}

}  // namespace
