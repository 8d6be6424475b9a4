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
        {1920, 1080, 1280, 720, 0, 0, 1280, 720},      // 16:9: all of it
        {1024, 768, 1280, 720, 160, 0, 960, 720},      // 4:3: the 960-wide middle
        {2400, 1080, 1280, 720, 0, 72, 1280, 576},     // wider than 16:9: top and bottom cut
        {1080, 1920, 720, 1280, 0, 0, 720, 1280},      // portrait 9:16
        {768, 1024, 720, 1280, 0, 160, 720, 960},      // portrait 3:4: the 960-high middle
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
