#include "engine/texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "engine/image.h"
#include "engine/renderer.h"
#include "engine_log.h"

namespace hx {

PixelFormat Texture2D::defaultFormat_ = PixelFormat::RGBA8888;

namespace {

// Every live texture, so that a renderer going away can take the SDL
// textures it owns (SDL frees them with the renderer) out of our objects.
std::unordered_set<Texture2D*>& liveTextures() {
    static std::unordered_set<Texture2D*> live;
    return live;
}

}  // namespace

Texture2D::Texture2D() { liveTextures().insert(this); }

Texture2D::~Texture2D() {
    liveTextures().erase(this);
    if (tex_) SDL_DestroyTexture(tex_);
}

void Texture2D::releaseAllFrom(SDL_Renderer* renderer) {
    for (Texture2D* t : liveTextures()) {
        if (t->owner_ != renderer || !t->tex_) continue;
        SDL_DestroyTexture(t->tex_);
        t->tex_ = nullptr;
    }
}

namespace {

// RGBA4444 keeps the top 4 bits of each channel. The rows are quantized and
// uploaded a band at a time, so a large picture is never copied whole.
void uploadQuantized(SDL_Texture* tex, const uint8_t* rgba, int width, int height) {
    constexpr int kBandRows = 64;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> band(row * static_cast<size_t>(std::min(height, kBandRows)));
    for (int y = 0; y < height; y += kBandRows) {
        const int rows = std::min(kBandRows, height - y);
        const uint8_t* src = rgba + row * static_cast<size_t>(y);
        for (size_t i = 0, n = row * static_cast<size_t>(rows); i < n; ++i)
            band[i] = static_cast<uint8_t>((src[i] & 0xF0) | (src[i] >> 4));
        const SDL_Rect area{0, y, width, rows};
        SDL_UpdateTexture(tex, &area, band.data(), width * 4);
    }
}

bool everyAlphaOpaque(const uint8_t* rgba, int width, int height) {
    for (size_t i = 3, n = static_cast<size_t>(width) * height * 4; i < n; i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

}  // namespace

Texture2D* Texture2D::createWithRGBA(const uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    return upload(rgba, width, height, everyAlphaOpaque(rgba, width, height));
}

Texture2D* Texture2D::createWithImage(const Image& image) {
    if (image.empty()) return nullptr;
    const bool opaque = !image.hasAlpha() || everyAlphaOpaque(image.pixels(), image.width(), image.height());
    return upload(image.pixels(), image.width(), image.height(), opaque);
}

Texture2D* Texture2D::upload(const uint8_t* rgba, int width, int height, bool opaque) {
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->format_ = defaultFormat_;
    t->opaque_ = opaque;
    if (Renderer* r = Renderer::current()) {
        t->tex_ = SDL_CreateTexture(r->sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        t->owner_ = r->sdl();
        if (!t->tex_) {
            engineLog("cannot create a %dx%d texture: %s", width, height, SDL_GetError());
            return autoreleased(t, false);
        }
        if (t->format_ == PixelFormat::RGBA4444) uploadQuantized(t->tex_, rgba, width, height);
        else SDL_UpdateTexture(t->tex_, nullptr, rgba, width * 4);
        SDL_SetTextureBlendMode(t->tex_, SDL_BLENDMODE_BLEND);
    }
    return autoreleased(t, true);
}

namespace {

// The largest side a render target may have: what the renderer reports, and
// never more than kMaxTargetSide, since a software renderer reports no limit
// and would try to allocate the whole surface at once (4 TiB for 1M x 1M).
constexpr int kMaxTargetSide = 16384;

int maxTargetSide(SDL_Renderer* sdl) {
    SDL_RendererInfo info{};
    if (sdl && SDL_GetRendererInfo(sdl, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
        return std::min({kMaxTargetSide, info.max_texture_width, info.max_texture_height});
    return kMaxTargetSide;
}

}  // namespace

Texture2D* Texture2D::createTarget(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const int maxSide = maxTargetSide(Renderer::current() ? Renderer::current()->sdl() : nullptr);
    if (width > maxSide || height > maxSide) {
        std::fprintf(stderr, "hxengine: a %dx%d render target is larger than the renderer holds (%d per side)\n", width,
                     height, maxSide);
        return nullptr;
    }
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->target_ = true;
    if (Renderer* r = Renderer::current()) {
        t->tex_ = SDL_CreateTexture(r->sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        t->owner_ = r->sdl();
        if (!t->tex_) {
            engineLog("cannot create a %dx%d render target: %s", width, height, SDL_GetError());
            return autoreleased(t, false);
        }
        SDL_SetTextureBlendMode(t->tex_, SDL_BLENDMODE_BLEND);
        SDL_Texture* previous = SDL_GetRenderTarget(r->sdl());
        SDL_SetRenderTarget(r->sdl(), t->tex_);
        SDL_SetRenderDrawColor(r->sdl(), 0, 0, 0, 0);
        SDL_RenderClear(r->sdl());
        SDL_SetRenderTarget(r->sdl(), previous);
    }
    return autoreleased(t, true);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize.width > 0 || originalSize.height > 0 ? originalSize : rect.size;
    return autoreleased(f, true);
}

}  // namespace hx
