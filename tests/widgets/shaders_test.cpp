// Shaders and render textures: the hue matrix, the recoloured and grey
// pixels of a tiny picture (software renderer), and render-texture capture.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine_test_support.h"
#include "qvwidgets/shaders.h"

namespace {

using Pixels = std::vector<uint8_t>;

// A 2x2 picture: red, green / blue, half-transparent grey (rows top first).
const Pixels kTiny = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 128, 128, 128, 128};

// The sprite's pixels as drawn into a render texture of its size, exactly (no blending).
Pixels capture(hx::Sprite* sprite) {
    const hx::Size s = sprite->getContentSize();
    QVRenderTexture* rt = QVRenderTexture::create(static_cast<int>(s.width), static_cast<int>(s.height));
    // A size the renderer refuses gives an empty vector, which fails the caller's comparison
    // instead of dereferencing null.
    if (!rt) return {};
    // Blending would combine the sprite with the cleared target. With None the half-transparent
    // pixel arrives as its own four bytes, 128, 128, 128, 128. The blend mode and the position set
    // next stay on the sprite after the call.
    sprite->setBlendMode(hx::BlendMode::None);
    // The position is the sprite's middle, so half the size makes it fill the texture: the 2x2
    // picture at (1, 1) covers 0..2 on both axes.
    sprite->setPosition(s.width / 2, s.height / 2);
    rt->beginWithClear({0, 0, 0, 0});
    rt->drawNode(sprite);
    rt->end();
    hx::Image* img = rt->newImage();
    // The bytes are copied into the vector, so the result does not depend on how long the image
    // lives.
    return img ? Pixels(img->pixels(), img->pixels() + img->dataSize()) : Pixels{};
}

hx::Sprite* tinySprite() { return hx::Sprite::createWithTexture(hx::Texture2D::createWithRGBA(kTiny.data(), 2, 2)); }

const QVShaderProgram* hueProgram() { return QVShader::getInstance()->getProgram(QVShader::HUE_KEY); }

// The pixel comes in by value: applyMatrix rewrites the copy in place and the caller's bytes stay
// as they were. The 1 is a count of pixels, not bytes.
std::array<uint8_t, 4> mapped(const std::array<float, 9>& m, std::array<uint8_t, 4> px) {
    QVShaderHueState::applyMatrix(m, px.data(), 1);
    return px;
}

}  // namespace

TEST(QVShader, ProgramsAreRegisteredUnderTheirKeys) {
    enginetest::PoolDrain drain;
    QVShader* s = QVShader::getInstance();
    EXPECT_EQ(s, QVShader::getInstance());
    ASSERT_NE(s->getProgram("HUE_MVP_QV_SHADER"), nullptr);
    ASSERT_NE(s->getProgram("HUE_NO_MVP_QV_SHADER"), nullptr);
    EXPECT_TRUE(s->getProgram(QVShader::HUE_KEY)->mvp);
    EXPECT_FALSE(s->getProgram(QVShader::HUE_KEY_NOMVP)->mvp);
    EXPECT_EQ(s->getProgram("other"), nullptr);
    // A hue state needs both a node and a program; lacking either one, create returns null.
    EXPECT_EQ(QVShaderHueState::create(nullptr, hueProgram()), nullptr);
    EXPECT_EQ(QVShaderHueState::create(hx::Sprite::create(), nullptr), nullptr);
}

TEST(QVShaderHueState, HueZeroIsTheOpacityOnly) {
    enginetest::PoolDrain drain;
    hx::Sprite* node = hx::Sprite::create();
    for (uint8_t opacity : {uint8_t{255}, uint8_t{128}}) {
        node->setOpacity(opacity);
        QVShaderHueState* state = QVShaderHueState::create(node, hueProgram());
        ASSERT_NE(state, nullptr);
        state->setHue(0);
        const float a = opacity / 255.0f;
        const std::array<float, 9>& m = state->getColorMatrix();
        // Indices 0, 4 and 8 are the diagonal of the 3x3 matrix, the ones with i % 4 == 0. At
        // opacity 128 they hold 128 / 255, about 0.502, and the other six are 0, so hue 0 only
        // scales the colour.
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], i % 4 == 0 ? a : 0.0f, 1e-6f) << "element " << i;
        EXPECT_FLOAT_EQ(state->getUniformAlpha(), a);
        EXPECT_FLOAT_EQ(state->getAlpha(), a);
    }
}

TEST(QVShaderHueState, RotatesAboutTheGreyAxis) {
    const std::array<float, 9> m = QVShaderHueState::hueMatrix(120);
    // A turn of 120 degrees moves each primary to the next: red to green, green to blue, blue to
    // red. The odd alpha of 7 shows that the matrix leaves the fourth byte alone.
    EXPECT_EQ(mapped(m, {255, 0, 0, 7}), (std::array<uint8_t, 4>{0, 255, 0, 7}));
    EXPECT_EQ(mapped(m, {0, 255, 0, 7}), (std::array<uint8_t, 4>{0, 0, 255, 7}));
    EXPECT_EQ(mapped(m, {0, 0, 255, 7}), (std::array<uint8_t, 4>{255, 0, 0, 7}));
    // Greys lie on the axis of the rotation, so no angle may move them. The comparison is exact: a
    // result one step off through float rounding fails.
    for (float hue : {0.0f, 33.0f, 90.0f, 180.0f, 271.5f, 360.0f})
        for (uint8_t g : {uint8_t{0}, uint8_t{77}, uint8_t{255}})
            EXPECT_EQ(mapped(QVShaderHueState::hueMatrix(hue), {g, g, g, 255}), (std::array<uint8_t, 4>{g, g, g, 255}))
                << "hue " << hue << " grey " << int(g);
}

TEST(QVShaderHueState, RecoloursTheSpritesPictureOncePerHue) {
    enginetest::PoolDrain drain;
    enginetest::Canvas canvas(64, 64, 64, 64);
    hx::Sprite* sprite = tinySprite();
    ASSERT_NE(sprite, nullptr);
    hx::SpriteFrame* original = sprite->getSpriteFrame();
    hx::RefPtr<QVShaderHueState> state = QVShaderHueState::create(sprite, hueProgram());
    ASSERT_TRUE(state);
    EXPECT_EQ(sprite->getSpriteFrame(), original);  // hue 0: the picture as it is
    state->setHue(120);
    // A non-zero hue gives the sprite another frame with recoloured pixels and leaves the original
    // frame unchanged. The pointer is kept to compare with the frame shown when hue 120 is set
    // again.
    hx::SpriteFrame* shifted = sprite->getSpriteFrame();
    EXPECT_NE(shifted, original);
    // Red, green, blue become green, blue, red, and the grey pixel keeps both its colour and its
    // alpha of 128.
    EXPECT_EQ(capture(sprite), (Pixels{0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 128, 128, 128, 128}));
    state->setHue(0);
    EXPECT_EQ(sprite->getSpriteFrame(), original);
    EXPECT_EQ(capture(sprite), kTiny);
    state->setHue(120);
    EXPECT_EQ(sprite->getSpriteFrame(), shifted);  // kept from the first time
}

TEST(QVShaderGrey, PixelsTurnGreyWithAlphaKept) {
    // The expected greys follow weights of 0.1 red, 0.6 green and 0.3 blue with the fraction cut
    // off: pure red is 25.5, so 25, and (10, 20, 30) is 1 + 12 + 9 = 22. A pixel with alpha 0 is
    // converted like the others.
    struct Case {
        std::array<uint8_t, 4> in;
        uint8_t grey;
    } cases[] = {
        {{255, 255, 255, 255}, 255}, {{255, 0, 0, 10}, 25}, {{0, 255, 0, 0}, 153},
        {{0, 0, 255, 200}, 76},      {{10, 20, 30, 1}, 22}, {{0, 0, 0, 255}, 0},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 4> px = c.in;
        qv_shaderGreyPixels(px.data(), 1);
        EXPECT_EQ(px, (std::array<uint8_t, 4>{c.grey, c.grey, c.grey, c.in[3]})) << int(c.in[0]) << "," << int(c.in[1]);
    }
}

TEST(QVShaderGrey, CapturedPictureTurnsGrey) {
    enginetest::PoolDrain drain;
    enginetest::Canvas canvas(64, 64, 64, 64);
    const Pixels got = capture(tinySprite());
    // The plain capture is checked first, so a later mismatch comes from the grey conversion and
    // not from the drawing.
    ASSERT_EQ(got, kTiny);
    hx::Image img;
    ASSERT_TRUE(img.loadFromRGBA(got.data(), 2, 2));
    qv_shaderGreyImage(img);
    EXPECT_EQ(Pixels(img.pixels(), img.pixels() + img.dataSize()),
              (Pixels{25, 25, 25, 255, 153, 153, 153, 255, 76, 76, 76, 255, 128, 128, 128, 128}));
}

TEST(QVRenderTexture, CreateAndCaptureWindow) {
    enginetest::PoolDrain drain;
    enginetest::Canvas canvas(64, 64, 64, 64);
    // A zero width gives null rather than an empty texture.
    EXPECT_EQ(QVRenderTexture::create(0, 4), nullptr);
    EXPECT_EQ(QVRenderTexture::create(1 << 20, 1 << 20), nullptr);  // more than the renderer can hold
    QVRenderTexture* rt = QVRenderTexture::create(2, 2);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getRenderWidth(), 2);
    EXPECT_EQ(rt->getRenderHeight(), 2);
    EXPECT_EQ(rt->getBeginPoint(), hx::Vec2(0, 0));
    // The origin is the world point that lands on the texture's corner, and it has to be set
    // before drawing begins.
    rt->initBegin(10, 20);
    EXPECT_EQ(rt->getCaptureOrigin(), hx::Vec2(10, 20));
    hx::Sprite* s = tinySprite();
    s->setBlendMode(hx::BlendMode::None);
    // Less the origin (10, 20), the sprite's centre falls on (1, 1) and the picture fills the 2x2
    // texture. Were the origin ignored, the sprite would lie outside and the capture would hold
    // only the clear colour.
    s->setPosition(11, 21);  // covers world (10..12, 20..22)
    rt->beginWithClear({0, 0, 0, 0});
    rt->drawNode(s);
    rt->end();
    hx::Image* img = rt->newImage();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(Pixels(img->pixels(), img->pixels() + img->dataSize()), kTiny);
}
