/*
 * Recolours sprites by hue on the CPU, turns pixels grey, and supplies the render texture used to
 * read pictures back. A hue state remembers the frame its node shows at creation; setting a hue
 * computes a matrix, then finds or builds the frame for that angle and puts it on the node. The
 * source pixels are read back once and every new angle starts from that untouched copy, so
 * rounding does not add up over repeated changes. Reading back needs a current renderer; without
 * one the node keeps the frame it has.
 */
#include "qvwidgets/shaders.h"

#include <algorithm>  // Required for: std::clamp
#include <cmath>      // Required for: std::cos, std::sin, std::lround

#include "engine/renderer.h"  // Required for: Renderer::current (reading pictures back), BlendMode
#include "engine/texture.h"   // Required for: Texture2D, SpriteFrame

// [SECTION] Render texture

QVRenderTexture* QVRenderTexture::create(int width, int height) {
    auto* rt = new QVRenderTexture();
    if (!rt->initWithSize(width, height)) return hx::autoreleased(rt, false);  // the engine said why
    rt->width_ = width;
    rt->height_ = height;
    rt->initBegin(0, 0);
    return hx::autoreleased(rt, true);
}

void QVRenderTexture::initBegin(float x, float y) {
    beginX_ = x;
    beginY_ = y;
    setCaptureOrigin({x, y});
}

// [SECTION] Hue programs

QVShader* QVShader::getInstance() {
    static QVShader* shader = [] {
        auto* s = new QVShader();  // the one reference lives until exit
        s->loadShaders();
        return s;
    }();
    return shader;
}

void QVShader::loadShaders() {
    programs_[HUE_KEY] = QVShaderProgram{HUE_KEY, true};
    programs_[HUE_KEY_NOMVP] = QVShaderProgram{HUE_KEY_NOMVP, false};
}

// An unknown key gives null, and QVShaderHueState::create answers a null program with a null
// state.
const QVShaderProgram* QVShader::getProgram(const std::string& key) const {
    const auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : &it->second;
}

// GLSL fills a mat3 column by column, so the nine floats of hueMatrix, uploaded without
// transposing, give the same product here as in applyMatrix.
const char* QVShader::getHueFragmentSource() {
    return "#ifdef GL_ES\n"
           "precision mediump float;\n"
           "#endif\n"
           "varying vec2 v_texCoord;\n"
           "uniform sampler2D CC_Texture0;\n"
           "uniform mat3 u_hue;\n"
           "uniform float u_alpha;\n"
           "void main() {\n"
           "    vec4 pixColor = texture2D(CC_Texture0, v_texCoord);\n"
           "    vec3 rgbColor = u_hue * pixColor.rgb;\n"
           "    gl_FragColor = vec4(rgbColor, pixColor.a * u_alpha);\n"
           "}\n";
}

// [SECTION] Hue matrix
//
// The hue turns colours about the grey axis (1, 1, 1): two rotations bring
// that axis onto z, the hue rotates about z, and the inverse rotations bring
// it back. Colours are row vectors, so a colour c becomes c x M and grey
// stays grey for every hue.

namespace {

using Mat3 = std::array<float, 9>;

// Entry (r, c) sits at r * 3 + c. With row vectors a acts first and b second, so the chain in
// hueMatrix reads in the order the rotations are applied.
Mat3 multiply(const Mat3& a, const Mat3& b) {
    Mat3 m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
    return m;
}

}  // namespace

// At 0 degrees the rotations cancel out. At 120 pure red (1, 0, 0) becomes pure green (0, 1, 0),
// within float rounding.
std::array<float, 9> QVShaderHueState::hueMatrix(float degrees) {
    const float c = 0.70710677f, a = 0.81649661f, b = 0.57735026f;
    const double theta = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
    const float cs = static_cast<float>(std::cos(theta)), sn = static_cast<float>(std::sin(theta));
    // This step and the next carry (1, 1, 1) to (0, 0, 1.732); the last two undo them in reverse
    // order, so a changed sign in one needs the same change in its partner.
    Mat3 m{1, 0, 0, 0, c, c, 0, -c, c};
    m = multiply(m, {a, 0, b, 0, 1, 0, -b, 0, a});
    m = multiply(m, {cs, sn, 0, -sn, cs, 0, 0, 0, 1});
    m = multiply(m, {a, 0, -b, 0, 1, 0, b, 0, a});
    return multiply(m, {1, 0, 0, 0, c, -c, 0, c, c});
}

void QVShaderHueState::applyMatrix(const std::array<float, 9>& m, uint8_t* rgba, size_t pixelCount) {
    for (size_t i = 0; i < pixelCount; ++i, rgba += 4) {
        // The three inputs are copied first because the loop below overwrites them in place. The
        // alpha byte is left alone.
        const float in[3] = {static_cast<float>(rgba[0]), static_cast<float>(rgba[1]), static_cast<float>(rgba[2])};
        for (int j = 0; j < 3; ++j) {
            const float v = in[0] * m[j] + in[1] * m[3 + j] + in[2] * m[6 + j];
            // A saturated colour can leave the byte range: red 255 turned by 180 degrees gives
            // (-85, 170, 170), stored as (0, 170, 170).
            rgba[j] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
    }
}

// [SECTION] Hue state

QVShaderHueState::QVShaderHueState(hx::Sprite* node, const QVShaderProgram& program)
    : node_(node), program_(program), source_(node->getSpriteFrame()) {}

QVShaderHueState* QVShaderHueState::create(hx::Sprite* node, const QVShaderProgram* program) {
    if (!node || !program) return nullptr;
    auto* s = hx::autoreleased(new QVShaderHueState(node, *program), true);
    s->updateColor();
    return s;
}

float QVShaderHueState::getAlpha() const { return node_->getDisplayedOpacity() / 255.0f; }

void QVShaderHueState::setHue(float degrees) {
    hue_ = degrees;
    updateColorMatrix();
}

// Only matrix_ carries the opacity. The recoloured pixels come from a fresh, unscaled hueMatrix,
// so one cached frame serves every opacity.
void QVShaderHueState::updateColorMatrix() {
    matrix_ = hueMatrix(hue_);
    const float alpha = getAlpha();
    for (float& v : matrix_) v *= alpha;
    hueUniformCallback(program_, "u_hue");
}

void QVShaderHueState::updateAlpha() { uAlpha_ = getAlpha(); }

void QVShaderHueState::updateColor() {
    updateColorMatrix();
    updateAlpha();
}

void QVShaderHueState::hueUniformCallback(const QVShaderProgram& program, const std::string& uniform) {
    (void)program;
    if (uniform != "u_hue" || !source_) return;
    hx::SpriteFrame* frame = frameForHue();
    // A null frame means the recolouring failed, and the node keeps what it shows.
    if (frame && frame != node_->getSpriteFrame()) node_->setSpriteFrame(frame);
}

// Fills sourcePixels_ once. A failure leaves it empty, so the next hue that is not cached tries
// again.
bool QVShaderHueState::readSource() {
    if (!sourcePixels_.empty()) return true;
    const hx::Rect& r = source_->getRect();
    const bool turned = source_->isRotated();
    // A rotated frame lies on its side in the texture: a 30 x 50 frame covers 50 x 30 texels. The
    // copy is drawn unrotated, so the pixels keep the layout they have in the texture.
    const float w = turned ? r.size.height : r.size.width, h = turned ? r.size.width : r.size.height;
    if (!hx::Renderer::current()) return false;
    QVRenderTexture* rt = QVRenderTexture::create(static_cast<int>(w), static_cast<int>(h));
    if (!rt) return false;
    hx::Sprite* copy = hx::Sprite::createWithTexture(source_->getTexture(), {r.origin, {w, h}}, false);
    if (!copy) return false;
    copy->setBlendMode(hx::BlendMode::None);  // the texels as they are, alpha included
    copy->setPosition(w / 2, h / 2);
    rt->beginWithClear({0, 0, 0, 0});
    rt->drawNode(copy);
    rt->end();
    hx::Image* image = rt->newImage();
    if (!image || image->empty()) return false;
    sourcePixels_.assign(image->pixels(), image->pixels() + image->dataSize());
    sourceW_ = image->width();
    sourceH_ = image->height();
    return true;
}

// Hue 0 hands back the source frame itself. Other angles are cached by their exact float value, so
// 360 is not treated as 0 and gets an entry of its own.
hx::SpriteFrame* QVShaderHueState::frameForHue() {
    if (hue_ == 0) return source_.get();
    const auto it = recoloured_.find(hue_);
    if (it != recoloured_.end()) return it->second.get();
    if (!readSource()) return nullptr;
    std::vector<uint8_t> pixels = sourcePixels_;
    applyMatrix(hueMatrix(hue_), pixels.data(), pixels.size() / 4);
    hx::Texture2D* texture = hx::Texture2D::createWithRGBA(pixels.data(), sourceW_, sourceH_);
    if (!texture) return nullptr;
    const hx::Rect& r = source_->getRect();
    // The new texture holds just this picture, hence the origin (0, 0). Size, rotation flag,
    // offset and original size are carried over so that the node draws it in the same place as the
    // source.
    hx::SpriteFrame* frame = hx::SpriteFrame::create(texture, {{0, 0}, r.size}, source_->isRotated(),
                                                     source_->getOffset(), source_->getOriginalSize());
    recoloured_[hue_] = frame;
    return frame;
}

// [SECTION] Grey look

void qv_shaderGreyPixels(uint8_t* rgba, size_t pixelCount) {
    // The weights add up to 10, so white stays 255 and no result exceeds a byte; (200, 100, 50)
    // gives 950 / 10 = 95. Alpha is kept.
    for (size_t i = 0; i < pixelCount; ++i, rgba += 4) {
        const int grey = (rgba[0] + 6 * rgba[1] + 3 * rgba[2]) / 10;  // 0.1 R + 0.6 G + 0.3 B, truncated exactly
        rgba[0] = rgba[1] = rgba[2] = static_cast<uint8_t>(grey);
    }
}

void qv_shaderGreyImage(hx::Image& image) { qv_shaderGreyPixels(image.mutablePixels(), image.dataSize() / 4); }
