// Progress bars on the software renderer: every pixel of the canvas is
// either the picture's own pixel (inside the uncovered part) or background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine_test_support.h"

namespace {

constexpr int kW = 40, kH = 20;       // the picture
// Follows from centring the picture at (32, 32): 32 - 40 / 2 = 12 and 32 - 20 / 2 = 22. Change
// these together with the picture size or the position.
constexpr int kLeft = 12, kTop = 22;  // where its top-left pixel lands on the 64x64 canvas
constexpr int kSide = 64;

// A colour per pixel: red grows to the right, green downwards.
std::vector<uint8_t> gradient(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            uint8_t* p = &px[(static_cast<size_t>(v) * w + u) * 4];
            // The largest values are 40 + 39 * 5 = 235 here and 40 + 19 * 10 = 230 for green, so
            // neither wraps in a byte. Neighbours differ by 5 or 10, more than the tolerance of 2
            // in wrongPixels, so a shift by a single pixel is noticed.
            p[0] = static_cast<uint8_t>(40 + u * 5);
            p[1] = static_cast<uint8_t>(40 + v * 10);
            p[2] = 200;
            p[3] = 255;
        }
    return px;
}

// The same picture stored turned 90 degrees clockwise, as atlas packers keep
// it: stored (x, y) holds upright (u = y, v = h - 1 - x).
std::vector<uint8_t> turnedClockwise(const std::vector<uint8_t>& up, int w, int h) {
    // The stored picture is h wide and w high, hence the swapped loop limits. For 40x20, stored
    // (0, 0) takes upright (0, 19): the bottom-left corner ends up at the top left.
    std::vector<uint8_t> out(up.size());
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x)
            for (int k = 0; k < 4; ++k)
                out[(static_cast<size_t>(y) * h + x) * 4 + k] = up[(static_cast<size_t>(h - 1 - x) * w + y) * 4 + k];
    return out;
}

class ProgressTimerTest : public ::testing::Test {
protected:
    std::unique_ptr<enginetest::Canvas> canvas = std::make_unique<enginetest::Canvas>(kSide, kSide, kSide, kSide);
    hx::Director& d = hx::Director::instance();
    std::vector<uint8_t> picture = gradient(kW, kH);
    void SetUp() override { d.reset(); }
    // The order matters: the reset lets go of the scene, the drain frees objects still waiting in
    // the pool, and the canvas with its renderer goes last, after the things drawn with it.
    void TearDown() override {
        d.reset();
        hx::AutoreleasePool::current().drain();
        canvas.reset();
    }
    hx::Sprite* sprite(bool rotated) {
        if (!rotated) return hx::Sprite::createWithTexture(hx::Texture2D::createWithRGBA(picture.data(), kW, kH));
        const std::vector<uint8_t> stored = turnedClockwise(picture, kW, kH);
        // The texture has its sides swapped (20x40), while the frame rectangle below keeps the
        // upright 40x20 and marks the turn with its last argument.
        hx::Texture2D* t = hx::Texture2D::createWithRGBA(stored.data(), kH, kW);
        return hx::Sprite::createWithSpriteFrame(hx::SpriteFrame::create(t, {0, 0, kW, kH}, true));
    }
    // Draws the timer centred at (32, 32) and counts the pixels that differ
    // from what `visible` (a rectangle of the picture in node space, y up) says.
    int wrongPixels(hx::Node* timer, hx::Rect visible, bool flipX) {
        hx::Scene* s = hx::Scene::create();
        timer->setPosition({32, 32});
        s->addChild(timer);
        // Replacing the scene lets one test call this many times, with only the current timer on
        // screen.
        d.replaceScene(s);
        d.mainLoop(1 / 60.0f);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        canvas->renderer().readPixels(px, w, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int u = x - kLeft, v = y - kTop;  // upright picture pixel, top row first
                // Rows count downwards and the visible rectangle upwards, so v is flipped: the top
                // row 0 tests y = 19.5. Testing pixel centres keeps edges on whole numbers clear
                // of doubt.
                const bool in = u >= 0 && u < kW && v >= 0 && v < kH && visible.contains({u + 0.5f, kH - 1 - v + 0.5f});
                const uint8_t* want = nullptr;
                static const uint8_t kBlack[4] = {0, 0, 0, 255};
                // A flipped sprite shows its columns mirrored, so column 0 expects picture column
                // 39. The visible area itself is not mirrored.
                want = in ? &picture[(static_cast<size_t>(v) * kW + (flipX ? kW - 1 - u : u)) * 4] : kBlack;
                const uint8_t* got = &px[(static_cast<size_t>(y) * w + x) * 4];
                // Alpha is not compared, and the break counts a pixel once however many channels
                // differ.
                for (int k = 0; k < 3; ++k)
                    if (std::abs(got[k] - want[k]) > 2) {
                        ++wrong;
                        break;
                    }
            }
        return wrong;
    }
};

TEST_F(ProgressTimerTest, TheBarShowsThePartThePercentageUncovers) {
    // The midpoint is the side the bar grows from, and the rate tells which axes the percentage
    // shrinks. From the centre at 50 % both axes halve: 20x10 at (10, 5). Reversing a left fill
    // moves it to the right edge, so 25 % covers x 30 to 40.
    const struct {
        const char* what;
        hx::Vec2 midpoint, rate;
        float percent;
        bool reverse, flipX, rotated;
        hx::Rect visible;  // node space
    } cases[] = {
        {"from the left, 50 %", {0, 0.5f}, {1, 0}, 50, false, false, false, {0, 0, 20, 20}},
        {"from the right, 25 %", {1, 0.5f}, {1, 0}, 25, false, false, false, {30, 0, 10, 20}},
        {"bottom up, 50 %", {1, 0}, {0, 1}, 50, false, false, false, {0, 0, 40, 10}},
        {"reversed left fill", {0, 0.5f}, {1, 0}, 25, true, false, false, {30, 0, 10, 20}},
        {"from the centre", {0.5f, 0.5f}, {1, 1}, 50, false, false, false, {10, 5, 20, 10}},
        {"0 %", {0, 0.5f}, {1, 0}, 0, false, false, false, {}},
        {"100 %", {0, 0.5f}, {1, 0}, 100, false, false, false, {0, 0, 40, 20}},
        {"flipped sprite", {0, 0.5f}, {1, 0}, 50, false, true, false, {0, 0, 20, 20}},
        {"rotated frame, whole", {0, 0.5f}, {1, 0}, 100, false, false, true, {0, 0, 40, 20}},
        {"rotated frame, left", {0, 0.5f}, {1, 0}, 50, false, false, true, {0, 0, 20, 20}},
        {"rotated frame, bottom", {1, 0}, {0, 1}, 50, false, false, true, {0, 0, 40, 10}},
    };
    for (const auto& c : cases) {
        hx::Sprite* s = sprite(c.rotated);
        s->setFlippedX(c.flipX);
        hx::ProgressTimer* bar = hx::ProgressTimer::create(s);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setReverseDirection(c.reverse);
        bar->setPercentage(c.percent);
        // Compares only the area. That the part lies in the right place is left to the pixel check
        // below.
        EXPECT_EQ(bar->visibleRect().size.width * bar->visibleRect().size.height, c.visible.size.width * c.visible.size.height)
            << c.what;
        EXPECT_EQ(wrongPixels(bar, c.visible, c.flipX), 0) << c.what;
    }
}

TEST_F(ProgressTimerTest, OpacityAndColourTint) {
    hx::ProgressTimer* bar = hx::ProgressTimer::create(sprite(false));
    bar->setPercentage(100);
    bar->setColor({0, 255, 255});
    hx::Scene* s = hx::Scene::create();
    bar->setPosition({32, 32});
    s->addChild(bar);
    d.replaceScene(s);
    d.mainLoop(1 / 60.0f);
    // Picture pixel (10, 5) has red 40 + 10 * 5 = 90 and green 40 + 5 * 10 = 90 before the tint,
    // so the red read here is 0 because of the tint alone.
    const SDL_Color p = canvas->pixel(kLeft + 10, kTop + 5);
    EXPECT_EQ(p.r, 0) << "red taken out by the tint";
    EXPECT_EQ(p.g, 40 + 5 * 10);
    // The bar is still in the running scene, so another frame is enough to show the change.
    bar->setOpacity(0);
    d.mainLoop(1 / 60.0f);
    EXPECT_EQ(canvas->pixel(kLeft + 10, kTop + 5).g, 0) << "nothing drawn at opacity 0";
}

TEST_F(ProgressTimerTest, ValuesAreClamped) {
    hx::ProgressTimer* bar = hx::ProgressTimer::create(sprite(false));
    // Percentages are set through the base type, so the limits hold for callers that know only
    // that interface.
    hx::ProgressTarget* target = bar;
    target->setPercentage(150);
    EXPECT_EQ(target->getPercentage(), 100);
    target->setPercentage(-5);
    EXPECT_EQ(target->getPercentage(), 0);
    // Each axis is limited to 0..1 on its own: -1 becomes 0 and 2 becomes 1.
    bar->setMidpoint({-1, 2});
    EXPECT_EQ(bar->getMidpoint(), (hx::Vec2{0, 1}));
    bar->setBarChangeRate({3, -1});
    EXPECT_EQ(bar->getBarChangeRate(), (hx::Vec2{1, 0}));
    EXPECT_EQ(bar->getContentSize(), (hx::Size{kW, kH}));
    // A null sprite still gives a usable node. The result is dereferenced at once, so a null
    // return would crash the test.
    EXPECT_EQ(hx::ProgressTimer::create(nullptr)->getContentSize(), (hx::Size{})) << "no sprite: draws nothing";
}

// ProgressTo moves the bar through the director's frames: half way after
// half the time, full at the end.
TEST_F(ProgressTimerTest, ProgressToDrivesTheBar) {
    hx::ProgressTimer* bar = hx::ProgressTimer::create(sprite(false));
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    hx::Scene* s = hx::Scene::create();
    s->addChild(bar);
    d.replaceScene(s);
    d.mainLoop(1 / 60.0f);
    // The action lasts 0.5 s, which is 30 frames, and starts once the bar is on the running scene.
    bar->runAction(hx::ProgressTo::create(0.5f, 100));
    for (int n = 0; n < 15; ++n) d.mainLoop(1 / 60.0f);
    // One frame is worth about 3.3 %, so a tolerance of 0.5 still catches an action that is a
    // frame early or late. The width tolerance of 0.2 matches it: 0.5 % of 40.
    EXPECT_NEAR(bar->getPercentage(), 50, 0.5);
    EXPECT_NEAR(bar->visibleRect().size.width, kW / 2.0f, 0.2);
    for (int n = 0; n < 15; ++n) d.mainLoop(1 / 60.0f);
    // The end value has to be reached in full, with no remainder from adding up 30 rounded steps.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
}

}  // namespace
