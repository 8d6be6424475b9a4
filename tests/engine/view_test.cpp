#include <gtest/gtest.h>

#include "engine/view.h"

namespace {

// The game's canvas: 1280x720 landscape (720x1280 portrait) with the
// no-border policy; the visible rectangle is what a screen of that shape shows.
TEST(View, NoBorderVisibleRectangles) {
    const struct {
        float frameW, frameH, designW, designH;
        float x, y, w, h;
    } cases[] = {
        {1920, 1080, 1280, 720, 0, 0, 1280, 720},   // 16:9: all of it
        {1024, 768, 1280, 720, 160, 0, 960, 720},   // 4:3: the 960-wide middle
        {2400, 1080, 1280, 720, 0, 72, 1280, 576},  // wider than 16:9: top and bottom cut
        {1080, 1920, 720, 1280, 0, 0, 720, 1280},   // portrait 9:16
        {768, 1024, 720, 1280, 0, 160, 720, 960},   // portrait 3:4: the 960-high middle
    };
    for (const auto& c : cases) {
        hx::View v;
        v.setFrameSize(c.frameW, c.frameH);
        v.setDesignResolution(c.designW, c.designH, hx::ResolutionPolicy::NoBorder);
        const hx::Rect r = v.visibleRect();
        EXPECT_NEAR(r.origin.x, c.x, 0.01) << c.frameW << "x" << c.frameH;
        EXPECT_NEAR(r.origin.y, c.y, 0.01) << c.frameW << "x" << c.frameH;
        EXPECT_NEAR(r.size.width, c.w, 0.01) << c.frameW << "x" << c.frameH;
        EXPECT_NEAR(r.size.height, c.h, 0.01) << c.frameW << "x" << c.frameH;
    }
}

// With the game's gate kept (960x720 in the middle of 1280x720), no frame
// shape cuts into the gate: frames beyond 16:9 or 4:3 show more than the
// canvas instead; between them the no-border cut is unchanged.
TEST(View, KeptAreaIsNeverCut) {
    const struct {
        float frameW, frameH;
        float x, y, w, h;
    } cases[] = {
        {1280, 720, 0, 0, 1280, 720},      // 16:9
        {1024, 768, 160, 0, 960, 720},     // 4:3
        {1600, 1000, 64, 0, 1152, 720},    // 16:10
        {1560, 720, -140, 0, 1560, 720},   // 19.5:9: wider than the canvas
        {1680, 720, -200, 0, 1680, 720},   // 21:9
        {1400, 600, -200, 0, 1680, 720},   // 21:9 at another size
        {800, 800, 160, -120, 960, 960},   // square: taller than the canvas
        {600, 900, 160, -360, 960, 1440},  // a portrait-shaped window
    };
    for (const auto& c : cases) {
        hx::View v;
        v.setDesignResolution(1280, 720, hx::ResolutionPolicy::NoBorder);
        v.setKeptArea({160, 0, 960, 720});
        v.setFrameSize(c.frameW, c.frameH);
        const hx::Rect r = v.visibleRect();
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH);
        EXPECT_NEAR(r.origin.x, c.x, 0.01);
        EXPECT_NEAR(r.origin.y, c.y, 0.01);
        EXPECT_NEAR(r.size.width, c.w, 0.01);
        EXPECT_NEAR(r.size.height, c.h, 0.01);
        // The frame's corners are the visible rectangle's corners.
        const hx::Vec2 bottomLeft = v.pixelToDesign({0, c.frameH}), topRight = v.pixelToDesign({c.frameW, 0});
        EXPECT_NEAR(bottomLeft.x, c.x, 0.01);
        EXPECT_NEAR(bottomLeft.y, c.y, 0.01);
        EXPECT_NEAR(topRight.x, c.x + c.w, 0.01);
        EXPECT_NEAR(topRight.y, c.y + c.h, 0.01);
    }
}

TEST(View, GenerationCountsChangesOfTheVisibleRectangle) {
    hx::View v;
    v.setDesignResolution(1280, 720, hx::ResolutionPolicy::NoBorder);
    const unsigned start = v.generation();
    v.setFrameSize(1920, 1080);  // a larger 16:9 frame shows the same rectangle
    EXPECT_EQ(v.generation(), start);
    v.setFrameSize(1024, 768);
    EXPECT_EQ(v.generation(), start + 1);
    v.setFrameSize(1920, 1080);
    EXPECT_EQ(v.generation(), start + 2);
}

TEST(View, PixelsAndPointsRoundTrip) {
    hx::View v;
    v.setFrameSize(1024, 768);
    v.setDesignResolution(1280, 720, hx::ResolutionPolicy::NoBorder);
    EXPECT_FLOAT_EQ(v.scaleX(), 768.0f / 720.0f);
    // The visible bottom-left corner is the frame's bottom-left pixel.
    const hx::Vec2 px = v.designToPixel(v.visibleOrigin());
    EXPECT_NEAR(px.x, 0, 1e-3);
    EXPECT_NEAR(px.y, 768, 1e-3);
    const hx::Vec2 back = v.pixelToDesign({512, 384});
    EXPECT_NEAR(back.x, 640, 1e-3);
    EXPECT_NEAR(back.y, 360, 1e-3);
}

TEST(View, ShowAllKeepsTheWholeCanvas) {
    hx::View v;
    v.setFrameSize(1024, 768);
    v.setDesignResolution(1280, 720, hx::ResolutionPolicy::ShowAll);
    EXPECT_EQ(v.visibleSize(), (hx::Size{1280, 720}));
    EXPECT_NEAR(v.viewport().origin.y, (768 - 720 * 0.8f) / 2, 1e-3);
}

}  // namespace
