// Mirrored pictures on the software renderer: drawn from a mirrored copy the
// texture keeps, they must show exactly the pixels of the upright picture
// mirrored, tint, alpha and blending included.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "drawing_fixture.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace {

constexpr int kW = 24, kH = 12;  // the sheet
const SDL_Rect kPicture{3, 2, 10, 7};

// A sheet whose every pixel differs, with alpha from clear to opaque.
hx::Texture2D* sheet(bool opaque) {
    std::vector<uint8_t> px(kW * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
            p[0] = static_cast<uint8_t>(x * 10);
            p[1] = static_cast<uint8_t>(y * 20);
            p[2] = static_cast<uint8_t>(255 - x * 7 - y * 3);
            p[3] = opaque ? 255 : static_cast<uint8_t>(40 + x * 8 + y * 2);
        }
    return hx::Texture2D::createWithRGBA(px.data(), kW, kH);
}

class MirroredPicture : public enginetest::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        canvas(32, 16);
    }
    // The picture drawn at pixel column x (upright, bottom at y 0 of the 16-point frame).
    void draw(hx::Texture2D* t, float x, bool flipX, bool flipY, const hx::QuadStyle& base) {
        hx::QuadStyle style = base;
        style.flipX = flipX;
        style.flipY = flipY;
        const hx::Rect src{static_cast<float>(kPicture.x), static_cast<float>(kPicture.y),
                           static_cast<float>(kPicture.w), static_cast<float>(kPicture.h)};
        canvas().renderer().drawTexture(t, src, false, {x, 0, src.size.width, src.size.height},
                                        hx::AffineTransform::identity(), style);
    }
    SDL_Color at(int x, int y) { return canvas().pixel(x, y); }
};

struct MirrorCase {
    bool flipX, flipY, opaque;
    hx::QuadStyle style;
    const char* why;
};

TEST_F(MirroredPicture, ShowsTheUprightPixelsMirroredFromAKeptCopy) {
    const MirrorCase cases[] = {
        {true, false, false, {}, "mirrored left to right"},
        {false, true, false, {}, "upside down"},
        {true, true, false, {}, "both"},
        {true, false, false, {{200, 120, 60, 180}, hx::BlendMode::Alpha}, "tinted and faded"},
        {true, false, false, {{255, 255, 255, 255}, hx::BlendMode::Additive}, "added"},
        {true, false, true, {}, "an opaque picture, copied without blending"},
    };
    for (const MirrorCase& c : cases) {
        hx::Texture2D* t = sheet(c.opaque);
        ASSERT_NE(t, nullptr);
        hx::Renderer& r = canvas().renderer();
        r.beginFrame({90, 90, 90, 255});
        draw(t, 1, false, false, c.style);
        draw(t, 16, c.flipX, c.flipY, c.style);
        draw(t, 16, c.flipX, c.flipY, c.style);  // again over itself, from the kept copy
        r.endFrame();
        const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
        EXPECT_NE(t->mirrored(kPicture, flip), nullptr) << c.why;
        // Drawn twice, the mirrored picture blends over itself: compare with the
        // upright one drawn twice too.
        draw(t, 1, false, false, c.style);
        int wrong = 0;
        for (int y = 0; y < kPicture.h; ++y)
            for (int x = 0; x < kPicture.w; ++x) {
                const int top = 16 - kPicture.h;
                const SDL_Color want = at(1 + x, top + y);
                const SDL_Color got = at(16 + (c.flipX ? kPicture.w - 1 - x : x), top + (c.flipY ? kPicture.h - 1 - y : y));
                wrong += want.r != got.r || want.g != got.g || want.b != got.b;
            }
        EXPECT_EQ(wrong, 0) << c.why;
    }
}

TEST_F(MirroredPicture, AtAnotherSizeOrOnARenderTargetNoCopyIsKept) {
    hx::Texture2D* t = sheet(false);
    hx::Texture2D* target = hx::Texture2D::createTarget(kW, kH);
    ASSERT_NE(target, nullptr);
    hx::Renderer& r = canvas().renderer();
    r.beginFrame({0, 0, 0, 255});
    hx::QuadStyle style;
    style.flipX = true;
    const hx::Rect src{3, 2, 10, 7};
    r.drawTexture(t, src, false, {0, 0, 20, 14}, hx::AffineTransform::identity(), style);
    r.drawTexture(target, src, false, {0, 0, 10, 7}, hx::AffineTransform::identity(), style);
    r.endFrame();
    EXPECT_EQ(t->mirrored(kPicture, SDL_FLIP_HORIZONTAL), nullptr) << "scaled: SDL scales before it mirrors";
    EXPECT_EQ(target->mirrored(kPicture, SDL_FLIP_HORIZONTAL), nullptr) << "a target's pixels change";
}

}  // namespace
