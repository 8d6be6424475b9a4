/*
 * Checks the small shared helpers for labels, animations, placement, sound and grey pictures.
 * Expected values are mostly worked out by hand from sizes, scales and times. The engine parts and
 * GameData are singletons that outlive a single test, so each test resets or opens what it uses
 * and cleans up at its end. The sound test depends most on order: files, search path and store
 * have to be ready before GameData and the player are used.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/label_bmfont.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/user_default.h"
#include "engine_test_support.h"
#include "qvwidgets/qv_label.h"
#include "qvwidgets/sound_player.h"
#include "state/game_data.h"
#include "state/my.h"

namespace {

// The scale is the wanted height divided by the font's own: 40 / 32 = 1.25, 48 / 64 = 0.75 and 96
// / 128 = 0.75. Height 40 still enlarges the 32 font, while 48 already shrinks the 64 one.
TEST(MyLabels, FontFollowsTheWantedHeight) {
    hx::Director::instance().reset();
    const struct {
        int size;
        const char* font;
        float scale;
    } cases[] = {{40, "fonts/e-32.fnt", 1.25f}, {48, "fonts/e-64.fnt", 0.75f}, {96, "fonts/e-128.fnt", 0.75f}};
    for (const auto& c : cases) {
        QVLabel* l = My::fnt("12", c.size, {10, 20}, {255, 0, 0});
        ASSERT_NE(l->getBMFontLabel(), nullptr);
        EXPECT_EQ(l->getBMFontLabel()->getFntFile(), c.font) << c.size;
        EXPECT_FLOAT_EQ(l->getScaleX(), c.scale) << c.size;
        EXPECT_EQ(l->getPosition(), (hx::Vec2{10, 20}));
    }
    My::IFnt style;
    style.size = 30;
    style.offset = {5, -5};
    QVLabel* at = My::fnt(style, {100, 100});
    EXPECT_EQ(at->getPosition(), (hx::Vec2{105, 95})) << "the style's offset plus the spot";
    My::fntStr(at, "+%d", 7);
    EXPECT_EQ(at->getString(), "+7");
    // These labels have no parent, so draining the pool releases them here and not during a later
    // test.
    hx::AutoreleasePool::current().drain();
}

TEST(MyAnimations, LengthsAndTheMissingNode) {
    hx::Director::instance().reset();
    // Without a node the helpers still return their length, so callers can go on timing what
    // follows.
    EXPECT_FLOAT_EQ(My::pop3(nullptr, 0.25f, 10), 0.6f);
    EXPECT_FLOAT_EQ(My::pop2(nullptr, 0, 10), 0.25f);
    EXPECT_FLOAT_EQ(My::quik(nullptr, 0.5f, 12), 0.5f + 0.18f + 0.2f);
    // pop3 on a node: from 0 up past its scale, then back to it after its length.
    hx::Scene* s = hx::Scene::create();
    hx::Node* n = hx::Node::create();
    n->setScale(2);
    s->addChild(n);
    hx::Director::instance().runWithScene(s);
    hx::Director::instance().mainLoop(1 / 60.0f);
    const float t = My::pop3(n, 0, 10);
    // The scale drops to 0 at once, before any frame runs, so the node is not seen at full size
    // first.
    EXPECT_EQ(n->getScale(), 0);
    // Adding 0.5 rounds to the nearest frame; a product such as 20.99 would otherwise lose the
    // last one.
    const int frames = static_cast<int>(t * 60 + 0.5f);
    for (int i = 0; i < frames; ++i) hx::Director::instance().mainLoop(1 / 60.0f);
    // The end scale is the node's own 2 from before the call, not 1.
    EXPECT_FLOAT_EQ(n->getScale(), 2);
    hx::Director::instance().reset();
}

TEST(MyPlacement, OffsetKeepsTheCentreOfAReAnchoredNode) {
    enginetest::PoolDrain drain;
    // The node has no parent, so the RefPtr keeps it alive for the test.
    hx::RefPtr<hx::Node> n = hx::Node::create();
    n->setContentSize({100, 40});
    n->setAnchorPoint({0, 1});
    n->setPosition({300, 200});
    My::offset(n.get());
    // Anchor (0, 1) is the top left corner. For a 100 by 40 box centred on (300, 200) that corner
    // lies at 300 - 50 = 250 and 200 + 20 = 220.
    EXPECT_EQ(n->getPosition(), (hx::Vec2{250, 220}));
    My::offset(n.get(), 5, -5);
    // With a shift given, only the shift is added to the current place; the half size is not
    // applied a second time.
    EXPECT_EQ(n->getPosition(), (hx::Vec2{255, 215}));
}

// A 0.5 s silent WAV, 44.1 kHz mono 16-bit.
void writeWav(const std::string& path) {
    const uint32_t samples = 22050, bytes = samples * 2;
    std::ofstream f(path, std::ios::binary);
    // Writes the bytes in the machine's own order. WAV fields are little-endian, so this works
    // only on a little-endian machine.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header minus 8 gives 36, plus the
    // samples.
    u32(36 + bytes);
    f << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    // Bytes per second: 44100 samples of 2 bytes each. The next two fields, 2 bytes per frame and
    // 16 bits per sample, must agree with it.
    u32(88200);
    u16(2);
    u16(16);
    f << "data";
    u32(bytes);
    f << std::string(bytes, '\0');
}

TEST(MySound, MusicKeepsTheRunningPieceAndTheButtonFlipsBothSwitches) {
    enginetest::PoolDrain drain;
    enginetest::TempDir dir;
    std::filesystem::create_directories(dir.path() + "music");
    writeWav(dir.path() + "music/theme.wav");
    writeWav(dir.path() + "music/other.wav");
    // The search paths are global, so they are kept here and put back at the end for later tests.
    const std::vector<std::string> saved = hx::FileUtils::instance().searchPaths();
    hx::FileUtils::instance().setSearchPaths({dir.path()});
    hx::UserDefault::instance().open(dir.path() + "store.sqlite");
    hx::AudioEngine::instance().init(true);
    // Purged after the temporary store is opened, so the new instance loads from that store and
    // not from an earlier test's.
    GameData::purgeInstance();
    GameData* d = GameData::getInstance();
    d->music = d->sound = 1;
    QVPlayer::getInstance()->setMusicEnableFunc([d] { return d->music != 0; });
    QVPlayer::getInstance()->setSoundEnableFunc([d] { return d->sound != 0; });

    My::mp4("theme.wav", true);
    EXPECT_TRUE(hx::AudioEngine::instance().isBackgroundMusicPlaying());
    My::mp4("other.wav", true);  // the theme keeps playing
    EXPECT_TRUE(hx::AudioEngine::instance().isBackgroundMusicPlaying());

    hx::RefPtr<hx::Sprite> mark = hx::Sprite::create();
    // One press flips sound and music together; the mark is visible exactly while they are off.
    My::mp2(mark.get());
    EXPECT_TRUE(mark->isVisible()) << "sound was on: the off mark shows";
    EXPECT_EQ(d->sound, 0);
    EXPECT_EQ(d->music, 0);
    My::mp4("theme.wav", true);
    EXPECT_FALSE(hx::AudioEngine::instance().isBackgroundMusicPlaying()) << "music off stops it";
    My::mp2(mark.get());
    EXPECT_FALSE(mark->isVisible());
    EXPECT_EQ(d->sound, 1);
    EXPECT_EQ(d->music, 1);

    hx::AudioEngine::instance().end();
    GameData::purgeInstance();
    hx::UserDefault::instance().close();
    hx::FileUtils::instance().setSearchPaths(saved);
}

}  // namespace

namespace {

TEST(MyPictures, SetPixelTurnsThePictureGreyAndKeepsThePlace) {
    hx::Director::instance().reset();
    enginetest::Canvas canvas(64, 64, 64, 64);
    // Four by two pixels of four bytes each, all in one colour, so it does not matter which of
    // them is sampled later.
    std::vector<uint8_t> px(4 * 2 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 200;      // R
        px[i + 1] = 100;  // G
        px[i + 2] = 50;   // B
        px[i + 3] = 255;
    }
    hx::RefPtr<hx::Sprite> s = hx::Sprite::createWithTexture(hx::Texture2D::createWithRGBA(px.data(), 4, 2));
    s->setPosition({10, 12});
    s->setRotation(30);
    s->setScale(3);
    // Only the colours may change: place, rotation, scale and size are compared with the values
    // set above.
    ASSERT_TRUE(My::setPixel(s.get()));
    EXPECT_EQ(s->getPosition(), (hx::Vec2{10, 12}));
    EXPECT_EQ(s->getRotation(), 30);
    EXPECT_EQ(s->getScaleX(), 3);
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), (hx::Size{4, 2}));
    // grey = trunc(0.1 * 200 + 0.6 * 100 + 0.3 * 50) = 95
    hx::Scene* scene = hx::Scene::create();
    // Upright, unscaled and centred on the 64 by 64 canvas, the small picture covers the pixel
    // read at (32, 32).
    s->setRotation(0);
    s->setScale(1);
    s->setPosition({32, 32});
    scene->addChild(s.get());
    hx::Director::instance().runWithScene(scene);
    hx::Director::instance().mainLoop(1 / 60.0f);
    const SDL_Color c = canvas.pixel(32, 32);
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{95, 95, 95}));
    hx::Director::instance().reset();
    hx::AutoreleasePool::current().drain();
}

}  // namespace
