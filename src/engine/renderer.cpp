/*
 * Draws textured and solid rectangles through SDL, mapping node space (y up) to pixels (y down)
 * with the transform of the top entry in a stack of targets, whose bottom entry is the frame. The
 * frame's clear is put off until something needs it, so it can be limited or dropped. Between
 * beginNoting and endNoting the draw calls record what they would paint instead of painting;
 * endNoting compares that record with the last one and answers whether to draw whole, in part or
 * not at all. The order is beginFrame, optionally a noting pass over the scene, the real drawing,
 * then endFrame.
 */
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
    // The order matters: a destination factor of 1 wins whatever the source factor is, so (0x302,
    // 1) is Additive. Pairs not matched here, such as (0x302, 0x303) or (1, 0x303), end as Alpha.
    if (dst == 1) return BlendMode::Additive;                  // x + dst
    if (src == 0x306 && dst == 0) return BlendMode::Multiply;  // src * dst
    if (src == 1 && dst == 0) return BlendMode::None;
    return BlendMode::Alpha;
}

namespace {

// ARGB8888 is picked only for a software renderer whose output is one of the two formats tested
// below; a null renderer, a failed query or a hardware renderer gets RGBA32. An output of 0 means
// not given, so the window is asked.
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

// Turns y over while scaling. With a scale of 2, a frame 600 high and the viewport at 0, 0, y = 0
// maps to row 600 (the bottom edge) and y = 300 to row 0.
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
    ++frameSerial_;
    frameOpen_ = true;
    noting_ = damageOn_ = false;
}

void Renderer::endFrame() {
    clearNow();
    frameOpen_ = false;
}

// Every call that draws, clips, changes the target or reads comes here
// first, so the frame and no clip are still in force as beginFrame left them.
void Renderer::clearNow() {
    if (!clearPending_ || noting_) return;
    clearPending_ = false;
    SDL_SetRenderDrawColor(sdl_, clear_.r, clear_.g, clear_.b, clear_.a);
    if (!damageOn_) {
        SDL_RenderClear(sdl_);
        return;
    }
    const SDL_Rect r{damage_.x0, damage_.y0, damage_.x1 - damage_.x0, damage_.y1 - damage_.y0};
    // Blending is off so that the clear colour replaces the old pixels even when its alpha is
    // below 255.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(sdl_, &r);  // SDL_RenderClear would take no notice of the clip
}

// True only for the frame itself with no clip pushed. A damage clip is not in that list and need
// not be: a rectangle over the whole frame covers the damaged part as well.
bool Renderer::coversFrame(float x, float y, float w, float h) const {
    if (targets_.size() != 1 || !targets_.back().clips.empty()) return false;
    return x <= 0 && y <= 0 && x + w >= static_cast<float>(frameW_) && y + h >= static_cast<float>(frameH_);
}

// Chooses among a plain copy, a plain copy of a kept mirrored texture, SDL's turned copy, and two
// triangles when the axes are skewed. The size in src is that of the upright picture, even when
// rotated is set.
void Renderer::drawTexture(Texture2D* tex, const Rect& src, bool rotated, const Rect& dst, const AffineTransform& world,
                           const QuadStyle& style) {
    if (!tex || !tex->sdl() || dst.size.width == 0 || dst.size.height == 0) return;
    if (targets_.empty()) targets_.assign(1, Target{nullptr, framePixels(), {}});
    const AffineTransform m = world.concat(targets_.back().toPixels);
    ++drawCalls_;
    touchFrame();

    // ax and ay are the pixel lengths of one unit along each axis. The dot product is measured
    // against their product, so the tolerance depends on the angle between the axes and not on the
    // scale.
    const float ax = std::hypot(m.a, m.b), ay = std::hypot(m.c, m.d);
    const bool perpendicular = std::fabs(m.a * m.c + m.b * m.d) <= 1e-4f * ax * ay;
    if (perpendicular) {
        // The image's x axis runs along (a, b) in pixels; its rows run down
        // along -(c, d). A positive determinant means the picture is mirrored.
        float angle = std::atan2(m.b, m.a) * kRadToDeg;
        // A mirrored picture is drawn as a turn plus a vertical flip: scaling x by -1 gives a =
        // -1, d = -1, determinant 1 and an angle of 180, and half a turn with a vertical flip
        // equals a horizontal flip. The inequality lets it cancel the style's own flipY.
        bool flipV = (m.a * m.d - m.b * m.c) > 0;
        bool flipX = style.flipX, flipY = style.flipY != flipV;
        float w = std::fabs(dst.size.width) * ax, h = std::fabs(dst.size.height) * ay;
        const Vec2 c = m.apply({dst.midX(), dst.midY()});
        SDL_Rect s{static_cast<int>(src.origin.x), static_cast<int>(src.origin.y), static_cast<int>(src.size.width),
                   static_cast<int>(src.size.height)};
        if (rotated) {  // stored turned clockwise: draw it turned back
            // A 30x10 picture is stored as 10x30, so both rectangles swap sides and the turn of
            // -90 about the centre makes it 30x10 again. The flips swap too, as SDL flips the
            // stored pixels before turning them.
            std::swap(s.w, s.h);
            std::swap(w, h);
            std::swap(flipX, flipY);
            angle -= 90;
        }
        const SDL_FRect d{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        const bool upright = std::fabs(angle) < 1e-4f;
        if (noting_) {
            noteCopy(tex, s, d, upright ? 0 : angle, flip, style);
            return;
        }
        if (upright && flip == 0) {
            copyUpright(tex, tex->sdl(), s, d, style);
            return;
        }
        // When mirror() returns null, SDL's turned copy below does the work. The kept texture
        // holds just the part s, hence the source rectangle starting at 0, 0.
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
    if (noting_) {
        const float xy[8] = {v[0].position.x, v[0].position.y, v[1].position.x, v[1].position.y,
                             v[2].position.x, v[2].position.y, v[3].position.x, v[3].position.y};
        // The leading 2 marks the kind of drawing (1 is a copy, 3 a solid rectangle), so different
        // kinds differ even if the numbers after it agree.
        note(tex,
             {2,
              xy[0],
              xy[1],
              xy[2],
              xy[3],
              xy[4],
              xy[5],
              xy[6],
              xy[7],
              uv[0].x,
              uv[0].y,
              uv[1].x,
              uv[1].y,
              uv[2].x,
              uv[2].y,
              uv[3].x,
              uv[3].y,
              float(style.tint.r),
              float(style.tint.g),
              float(style.tint.b),
              float(style.tint.a),
              float(style.blend)},
             xy, 4, 2, true);  // a skewed picture is sampled from the clip's edge too
        return;
    }
    setTextureStyle(tex->sdl(), style, false);
    clearNow();
    SDL_RenderGeometry(sdl_, tex->sdl(), v, 4, idx, 6);
}

// The software renderer places a plain copy at whole pixels (it truncates the
// rectangle), so a copy that moved by less than a pixel shows the same
// pixels; a turned or mirrored one is placed from the exact rectangle.
void Renderer::noteCopy(const Texture2D* tex, const SDL_Rect& s, const SDL_FRect& d, float angle, int flip, const QuadStyle& style) {
    // Plain copies are upright ones that are unflipped or drawn at their own size. For them x =
    // 10.2 and x = 10.7 are both noted as 10, so a move between the two counts as no change; other
    // copies keep their fractions.
    const bool sameSize = static_cast<int>(d.w) == s.w && static_cast<int>(d.h) == s.h;
    const bool plain = angle == 0 && (flip == 0 || sameSize);
    const auto whole = [plain](float v) { return plain ? static_cast<float>(static_cast<int>(v)) : v; };
    // The corners turned about the centre, as SDL turns the picture.
    const float rad = angle / kRadToDeg, cs = std::cos(rad), sn = std::sin(rad);
    const float cx = d.x + d.w * 0.5f, cy = d.y + d.h * 0.5f;
    float xy[8];
    for (int i = 0; i < 4; ++i) {
        const float x = (i == 1 || i == 2 ? 0.5f : -0.5f) * d.w, y = (i >= 2 ? 0.5f : -0.5f) * d.h;
        xy[2 * i] = cx + x * cs - y * sn;
        xy[2 * i + 1] = cy + x * sn + y * cs;
    }
    // A plain copy at another size is scaled as it is clipped (a turned or
    // mirrored one is scaled first, then copied).
    note(tex,
         {1, float(s.x), float(s.y), float(s.w), float(s.h), whole(d.x), whole(d.y), whole(d.w), whole(d.h), angle,
          float(flip), float(style.tint.r), float(style.tint.g), float(style.tint.b), float(style.tint.a),
          float(style.blend), float(style.opaque)},
         xy, 4, plain ? 1 : 3, plain && !sameSize);
}

void Renderer::setTextureStyle(SDL_Texture* t, const QuadStyle& style, bool opaque) {
    // SDL keeps these three settings on the texture between draws, so each copy sets them afresh;
    // mirror() and earlier drawings of the same picture leave their own values behind.
    SDL_SetTextureColorMod(t, style.tint.r, style.tint.g, style.tint.b);
    SDL_SetTextureAlphaMod(t, style.tint.a);
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : sdlBlend(style.blend));
}

// The plain copy skips the software renderer's turning pass, and an opaque
// picture drawn upright needs no blending at all.
void Renderer::copyUpright(Texture2D* tex, SDL_Texture* t, const SDL_Rect& s, const SDL_FRect& d, const QuadStyle& style) {
    // Blending can be skipped only if nothing behind may show through: normal blending, full tint
    // alpha, and a picture marked opaque by the style or the texture.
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
    // Tint and blending left from earlier draws would otherwise be baked into the kept pixels; the
    // caller's style is applied to the copy when it is drawn.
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
    ++drawCalls_;
    touchFrame();
    const Vec2 corners[4] = {
        {dst.minX(), dst.minY()}, {dst.maxX(), dst.minY()}, {dst.maxX(), dst.maxY()}, {dst.minX(), dst.maxY()}};
    if (noting_) {
        float xy[8];
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = m.apply(corners[i]);
            xy[2 * i] = p.x;
            xy[2 * i + 1] = p.y;
        }
        note(nullptr,
             {3, xy[0], xy[1], xy[2], xy[3], xy[4], xy[5], xy[6], xy[7], float(color.r), float(color.g), float(color.b),
              float(color.a), float(blend)},
             xy, 4, 2, false);
        return;
    }
    clearNow();
    SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(blend));
    // Without turn or skew one fill is enough. The min and the absolute values are needed because
    // y is turned over: in a frame 100 high at scale 1, y from 0 to 10 maps to rows 100 and 90, so
    // the top is 90 and the height 10.
    if (m.b == 0 && m.c == 0) {
        const Vec2 p0 = m.apply(dst.origin), p1 = m.apply({dst.maxX(), dst.maxY()});
        const SDL_FRect r{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(sdl_, &r);
        return;
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.apply(corners[i]);
        v[i] = {{p.x, p.y}, sdlColor(color), {0, 0}};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, nullptr, v, 4, idx, 6);
}

namespace {

// Rounds the origin down and the size up, separately: x = 0.5 with width 9.2 gives 0 to 10, the
// end being exclusive. applyClip() and note() share it, so the noted clip matches the one set in
// SDL.
PixelBox pixelsOf(const Rect& c) {
    const int x = static_cast<int>(std::floor(c.minX())), y = static_cast<int>(std::floor(c.minY()));
    return {x, y, x + std::max(0, static_cast<int>(std::ceil(c.size.width))),
            y + std::max(0, static_cast<int>(std::ceil(c.size.height)))};
}

}  // namespace

// On the frame, a limited frame's damage clips everything too. An empty clip
// is given to SDL as one beside the frame, since SDL takes an empty
// rectangle for no clip at all.
void Renderer::applyClip() {
    const std::vector<Rect>& clips = targets_.back().clips;
    // Damage is counted in frame pixels and means nothing inside a target texture, so it limits
    // the bottom entry alone.
    const bool limited = damageOn_ && targets_.size() == 1;
    if (clips.empty() && !limited) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    PixelBox box = clips.empty() ? damage_ : pixelsOf(clips.back());
    if (limited) box = box.within(damage_);
    if (box.empty()) box = {-2, -2, -1, -1};
    const SDL_Rect r{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    SDL_RenderSetClipRect(sdl_, &r);
}

void Renderer::pushClip(const Rect& worldRect) {
    // The pending clear has to run before the clip narrows, or the area outside the clip would
    // keep its old pixels.
    clearNow();
    if (targets_.empty()) targets_.assign(1, Target{nullptr, framePixels(), {}});
    Target& t = targets_.back();
    Rect px = t.toPixels.applyRect(worldRect);
    if (!t.clips.empty()) {
        // Each entry is already cut to the one outside it, so applyClip() needs just the last.
        // Rectangles that miss each other get size zero: 0 to 100 against 150 to 200 gives x0 =
        // 150, x1 = 100, width 0.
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
    if (noting_) {  // the frame is drawn whole: its drawings show through the target
        unnotable_ = true;
        ++notingTargets_;
        return;
    }
    target->noteNewContents();
    // This must happen while the frame is still SDL's target, or its clear would land in the
    // texture.
    clearNow();
    if (targets_.empty()) targets_.assign(1, Target{nullptr, framePixels(), {}});
    const float h = static_cast<float>(target->pixelsHigh());
    targets_.push_back(Target{target, {1, 0, 0, -1, 0, h}, {}});
    SDL_SetRenderTarget(sdl_, target->sdl());
    applyClip();
}

void Renderer::popTarget() {
    // While noting, pushTarget() counts instead of pushing, so the matching pop undoes the count
    // and leaves the stack alone.
    if (noting_ && notingTargets_ > 0) {
        --notingTargets_;
        return;
    }
    if (targets_.size() <= 1) return;
    targets_.pop_back();
    SDL_SetRenderTarget(sdl_, targets_.back().texture ? targets_.back().texture->sdl() : nullptr);
    applyClip();
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    // While noting, this frame's drawing has not been painted, so the pixels read are not its own;
    // the notes are given up and the frame is drawn whole.
    unnotable_ = unnotable_ || noting_;
    clearNow();
    if (SDL_GetRendererOutputSize(sdl_, &width, &height) != 0) return false;
    if (!targets_.empty() && targets_.back().texture) {
        width = targets_.back().texture->pixelsWide();
        height = targets_.back().texture->pixelsHigh();
    }
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    return SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

// [SECTION] Drawing only what changed

void Renderer::beginNoting() {
    noting_ = true;
    unnotable_ = false;
    notingTargets_ = 0;
    // Saved so that endNoting() can put them back: the same calls will count, and need the clear,
    // when they are really made.
    callsBefore_ = drawCalls_;
    clearBefore_ = clearPending_;
    noted_.clear();
}

bool Renderer::note(const Texture2D* tex, std::initializer_list<float> values, const float* xy, int points, int margin, bool scaled) {
    if (notingTargets_ > 0) return true;  // into a target: the frame is drawn whole
    Drawing& d = noted_.emplace_back();
    if (tex) {
        d.texture = tex->serial();
        d.version = tex->contentVersion();
    }
    const PixelBox frame{0, 0, frameW_, frameH_};
    const std::vector<Rect>& clips = targets_.back().clips;
    d.clip = clips.empty() ? frame : pixelsOf(clips.back());
    // Values past the end of the array are cut off without notice, so a drawing's list has to fit,
    // or a change in the missing ones would go unseen.
    std::copy(values.begin(), values.begin() + std::min(values.size(), d.values.size()), d.values.begin());
    d.touches = PixelBox::around(xy, points, margin).within(d.clip).within(frame);
    d.scaled = scaled;
    return true;
}

Renderer::Damage Renderer::endNoting() {
    noting_ = false;
    const int noted = drawCalls_ - callsBefore_;
    drawCalls_ = callsBefore_;
    clearPending_ = clearBefore_;
    const PixelBox frame{0, 0, frameW_, frameH_};
    // The old notes can be compared only if they belong to the frame just before, at the same size
    // and clear colour, and nothing made this one unnotable. A notedSerial_ of 0 stands for no
    // usable notes.
    const bool comparable = notedSerial_ != 0 && notedSerial_ + 1 == frameSerial_ && !unnotable_ && lastW_ == frameW_ &&
                            lastH_ == frameH_ && lastClear_ == clear_;
    const PixelBox damage = comparable ? damageBetween(last_, noted_).within(frame) : frame;
    last_.swap(noted_);
    notedSerial_ = unnotable_ ? 0 : frameSerial_;
    lastW_ = frameW_;
    lastH_ = frameH_;
    lastClear_ = clear_;
    // Damage over half the frame is not worth limiting: at 800x600 (480000 pixels) a box of
    // 500x500 gives Whole, as twice its area is 500000, while 400x600 is exactly half and gives
    // Part.
    if (!comparable || damage.area() * 2 > frame.area()) return Damage::Whole;
    if (damage.empty()) {  // the frame as it is
        // Nothing will be drawn, so the clear is dropped to keep the old pixels, and the noted
        // calls are counted as if they had been made.
        clearPending_ = false;
        drawCalls_ += noted;
        return Damage::None;
    }
    damage_ = damage;
    damageOn_ = true;
    applyClip();
    return Damage::Part;
}

Rect Renderer::damage() const {
    if (!damageOn_) return {};
    return {static_cast<float>(damage_.x0), static_cast<float>(damage_.y0), static_cast<float>(damage_.x1 - damage_.x0),
            static_cast<float>(damage_.y1 - damage_.y0)};
}

void Renderer::keepNotes() {
    // Carries the last notes over a frame that was not noted, so the next one can be compared with
    // them. This holds only if the frame still shows what they describe; older notes are not
    // revived.
    if (notedSerial_ != 0 && notedSerial_ + 1 == frameSerial_) notedSerial_ = frameSerial_;
}

void Renderer::touchFrame() {
    // Painting on the frame outside beginFrame() and endFrame() makes the notes untrue, so they
    // are dropped. Painting into a target texture leaves the frame as it was.
    if (!frameOpen_ && !noting_ && targets_.size() == 1) notedSerial_ = 0;
}

}  // namespace hx
