#include "engine/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/view.h"

namespace hx {

namespace {

Renderer* g_current = nullptr;
constexpr float kRadToDeg = 57.29577951308232f;

SDL_BlendMode sdlBlend(BlendMode m) {
    switch (m) {
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
        case BlendMode::None: return SDL_BLENDMODE_NONE;
        case BlendMode::Alpha: break;
    }
    return SDL_BLENDMODE_BLEND;
}

SDL_Color sdlColor(Color4B c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// GL: 0 ZERO, 1 ONE, 0x300 SRC_COLOR, 0x302 SRC_ALPHA, 0x303 ONE_MINUS_SRC_ALPHA, 0x306 DST_COLOR.
BlendMode blendModeFromGL(int src, int dst) {
    if (dst == 1) return BlendMode::Additive;                  // x + dst
    if (src == 0x306 && dst == 0) return BlendMode::Multiply;  // src * dst
    if (src == 1 && dst == 0) return BlendMode::None;
    return BlendMode::Alpha;
}

namespace {

uint32_t textureFormatFor(SDL_Renderer* sdl, uint32_t output) {
    SDL_RendererInfo info{};
    if (!sdl || SDL_GetRendererInfo(sdl, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE))
        return SDL_PIXELFORMAT_RGBA32;
    SDL_Window* window = SDL_RenderGetWindow(sdl);
    if (output == 0 && window) output = SDL_GetWindowPixelFormat(window);
    const bool xrgb = output == SDL_PIXELFORMAT_RGB888 || output == SDL_PIXELFORMAT_ARGB8888;
    return xrgb ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
}

}  // namespace

namespace {

bool isSoftware(SDL_Renderer* sdl) {
    SDL_RendererInfo info{};
    return sdl && SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl, View* view, uint32_t outputFormat)
    : sdl_(sdl), view_(view), textureFormat_(textureFormatFor(sdl, outputFormat)), software_(isSoftware(sdl)) {}

Renderer::~Renderer() {
    Texture2D::releaseAllFrom(sdl_);
    if (g_current == this) g_current = nullptr;
}

Renderer* Renderer::current() { return g_current; }
void Renderer::setCurrent(Renderer* r) { g_current = r; }

AffineTransform Renderer::framePixels() const {
    const Rect vp = view_->viewport();
    const float h = view_->frameSize().height;
    return {view_->scaleX(), 0, 0, -view_->scaleY(), vp.origin.x, h - vp.origin.y};
}

void Renderer::beginFrame(Color4B clear) {
    targets_.assign(1, Target{nullptr, framePixels(), {}});
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_GetRendererOutputSize(sdl_, &frameW_, &frameH_);
    clear_ = clear;
    clearPending_ = true;
    drawCalls_ = 0;
}

void Renderer::endFrame() { clearNow(); }

// Every call that draws, clips, changes the target or reads comes here
// first, so the frame and no clip are still in force as beginFrame left them.
void Renderer::clearNow() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawColor(sdl_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(sdl_);
}

bool Renderer::coversFrame(float x, float y, float w, float h) const {
    if (targets_.size() != 1 || !targets_.back().clips.empty()) return false;
    return x <= 0 && y <= 0 && x + w >= static_cast<float>(frameW_) && y + h >= static_cast<float>(frameH_);
}

void Renderer::drawTexture(Texture2D* tex, const Rect& src, bool rotated, const Rect& dst, const AffineTransform& world,
                           const QuadStyle& style) {
    if (!tex || !tex->sdl() || dst.size.width == 0 || dst.size.height == 0) return;
    if (targets_.empty()) targets_.assign(1, Target{nullptr, framePixels(), {}});
    const AffineTransform m = world.concat(targets_.back().toPixels);
    ++drawCalls_;

    const float ax = std::hypot(m.a, m.b), ay = std::hypot(m.c, m.d);
    const bool perpendicular = std::fabs(m.a * m.c + m.b * m.d) <= 1e-4f * ax * ay;
    if (perpendicular) {
        // The image's x axis runs along (a, b) in pixels; its rows run down
        // along -(c, d). A positive determinant means the picture is mirrored.
        float angle = std::atan2(m.b, m.a) * kRadToDeg;
        bool flipV = (m.a * m.d - m.b * m.c) > 0;
        bool flipX = style.flipX, flipY = style.flipY != flipV;
        float w = std::fabs(dst.size.width) * ax, h = std::fabs(dst.size.height) * ay;
        const Vec2 c = m.apply({dst.midX(), dst.midY()});
        SDL_Rect s{static_cast<int>(src.origin.x), static_cast<int>(src.origin.y), static_cast<int>(src.size.width),
                   static_cast<int>(src.size.height)};
        if (rotated) {  // stored turned clockwise: draw it turned back
            std::swap(s.w, s.h);
            std::swap(w, h);
            std::swap(flipX, flipY);
            angle -= 90;
        }
        const SDL_FRect d{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        const bool upright = std::fabs(angle) < 1e-4f;
        if (upright && flip == 0) {
            copyUpright(tex, tex->sdl(), s, d, style);
            return;
        }
        if (upright && static_cast<int>(d.w) == s.w && static_cast<int>(d.h) == s.h) {
            if (SDL_Texture* copy = mirror(tex, s, flip)) {
                copyUpright(tex, copy, {0, 0, s.w, s.h}, d, style);
                return;
            }
        }
        setTextureStyle(tex->sdl(), style, false);
        clearNow();
        SDL_RenderCopyExF(sdl_, tex->sdl(), &s, &d, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Skewed: two triangles with texture coordinates.
    const float tw = static_cast<float>(tex->pixelsWide()), th = static_cast<float>(tex->pixelsHigh());
    Vec2 uv[4];  // bottom-left, bottom-right, top-right, top-left of the upright picture
    const float u0 = src.minX() / tw, v0 = src.minY() / th;
    const float u1 = (src.minX() + (rotated ? src.size.height : src.size.width)) / tw;
    const float v1 = (src.minY() + (rotated ? src.size.width : src.size.height)) / th;
    if (!rotated) {
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u1, v0};
        uv[3] = {u0, v0};
    } else {
        uv[0] = {u1, v1};
        uv[1] = {u1, v0};
        uv[2] = {u0, v0};
        uv[3] = {u0, v1};
    }
    if (style.flipX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (style.flipY) {
        std::swap(uv[0], uv[3]);
        std::swap(uv[1], uv[2]);
    }
    const Vec2 corners[4] = {
        {dst.minX(), dst.minY()}, {dst.maxX(), dst.minY()}, {dst.maxX(), dst.maxY()}, {dst.minX(), dst.maxY()}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.apply(corners[i]);
        v[i] = {{p.x, p.y}, sdlColor(style.tint), {uv[i].x, uv[i].y}};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    setTextureStyle(tex->sdl(), style, false);
    clearNow();
    SDL_RenderGeometry(sdl_, tex->sdl(), v, 4, idx, 6);
}

void Renderer::setTextureStyle(SDL_Texture* t, const QuadStyle& style, bool opaque) {
    SDL_SetTextureColorMod(t, style.tint.r, style.tint.g, style.tint.b);
    SDL_SetTextureAlphaMod(t, style.tint.a);
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : sdlBlend(style.blend));
}

// The plain copy skips the software renderer's turning pass, and an opaque
// picture drawn upright needs no blending at all.
void Renderer::copyUpright(Texture2D* tex, SDL_Texture* t, const SDL_Rect& s, const SDL_FRect& d, const QuadStyle& style) {
    const bool opaque = style.blend == BlendMode::Alpha && style.tint.a == 255 && (style.opaque || tex->isOpaque());
    setTextureStyle(t, style, opaque);
    if (opaque && clearPending_ && coversFrame(d.x, d.y, d.w, d.h))
        clearPending_ = false;  // nothing of the clear would show
    clearNow();
    SDL_RenderCopyF(sdl_, t, &s, &d);
}

// SDL's own flip, once, into a texture of the mirrored pixels (copied as
// they are, alpha and all); only the software renderer turns pictures pixel
// by pixel, and a render target's pixels change, so neither is kept.
SDL_Texture* Renderer::mirror(Texture2D* tex, const SDL_Rect& s, int flip) {
    if (!software_ || tex->isTarget()) return nullptr;
    if (SDL_Texture* kept = tex->mirrored(s, flip)) return kept;
    SDL_Texture* copy = SDL_CreateTexture(sdl_, textureFormat_, SDL_TEXTUREACCESS_TARGET, s.w, s.h);
    if (!copy) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
    SDL_SetRenderTarget(sdl_, copy);
    SDL_SetTextureColorMod(tex->sdl(), 255, 255, 255);
    SDL_SetTextureAlphaMod(tex->sdl(), 255);
    SDL_SetTextureBlendMode(tex->sdl(), SDL_BLENDMODE_NONE);
    const SDL_Rect whole{0, 0, s.w, s.h};
    SDL_RenderCopyEx(sdl_, tex->sdl(), &s, &whole, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetRenderTarget(sdl_, previous);
    applyClip();  // a change of target takes the clip away
    tex->keepMirrored(s, flip, copy);
    return copy;
}

void Renderer::drawSolidRect(const Rect& dst, const AffineTransform& world, Color4B color, BlendMode blend) {
    if (targets_.empty()) targets_.assign(1, Target{nullptr, framePixels(), {}});
    const AffineTransform m = world.concat(targets_.back().toPixels);
    clearNow();
    SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(blend));
    ++drawCalls_;
    if (m.b == 0 && m.c == 0) {
        const Vec2 p0 = m.apply(dst.origin), p1 = m.apply({dst.maxX(), dst.maxY()});
        const SDL_FRect r{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(sdl_, &r);
        return;
    }
    const Vec2 corners[4] = {
        {dst.minX(), dst.minY()}, {dst.maxX(), dst.minY()}, {dst.maxX(), dst.maxY()}, {dst.minX(), dst.maxY()}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.apply(corners[i]);
        v[i] = {{p.x, p.y}, sdlColor(color), {0, 0}};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, nullptr, v, 4, idx, 6);
}

void Renderer::applyClip() {
    const std::vector<Rect>& clips = targets_.back().clips;
    if (clips.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    const Rect& c = clips.back();
    const SDL_Rect r{static_cast<int>(std::floor(c.minX())), static_cast<int>(std::floor(c.minY())),
                     std::max(0, static_cast<int>(std::ceil(c.size.width))),
                     std::max(0, static_cast<int>(std::ceil(c.size.height)))};
    SDL_RenderSetClipRect(sdl_, &r);
}

void Renderer::pushClip(const Rect& worldRect) {
    clearNow();
    if (targets_.empty()) targets_.assign(1, Target{nullptr, framePixels(), {}});
    Target& t = targets_.back();
    Rect px = t.toPixels.applyRect(worldRect);
    if (!t.clips.empty()) {
        const Rect& outer = t.clips.back();
        const float x0 = std::max(px.minX(), outer.minX()), y0 = std::max(px.minY(), outer.minY());
        const float x1 = std::min(px.maxX(), outer.maxX()), y1 = std::min(px.maxY(), outer.maxY());
        px = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    t.clips.push_back(px);
    applyClip();
}

void Renderer::popClip() {
    if (targets_.empty() || targets_.back().clips.empty()) return;
    targets_.back().clips.pop_back();
    applyClip();
}

void Renderer::pushTarget(Texture2D* target) {
    if (!target || !target->sdl()) return;
    clearNow();
    if (targets_.empty()) targets_.assign(1, Target{nullptr, framePixels(), {}});
    const float h = static_cast<float>(target->pixelsHigh());
    targets_.push_back(Target{target, {1, 0, 0, -1, 0, h}, {}});
    SDL_SetRenderTarget(sdl_, target->sdl());
    applyClip();
}

void Renderer::popTarget() {
    if (targets_.size() <= 1) return;
    targets_.pop_back();
    SDL_SetRenderTarget(sdl_, targets_.back().texture ? targets_.back().texture->sdl() : nullptr);
    applyClip();
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    clearNow();
    if (SDL_GetRendererOutputSize(sdl_, &width, &height) != 0) return false;
    if (!targets_.empty() && targets_.back().texture) {
        width = targets_.back().texture->pixelsWide();
        height = targets_.back().texture->pixelsHigh();
    }
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    return SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

}  // namespace hx
