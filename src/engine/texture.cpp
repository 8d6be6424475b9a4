/*
 * Owns the SDL textures behind pictures and render targets, and records which parts of a picture
 * are fully opaque. Creation from pixels goes through upload, which scans alpha, creates the SDL
 * texture in the current renderer's format and converts the rows as needed. SpriteFrame::create
 * later asks isOpaqueIn whether its rectangle is opaque. A static set of live textures lets
 * releaseAllFrom drop what one renderer owns, while the Texture2D objects themselves live on
 * without it.
 */
#include "engine/texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>  // Required for: std::floor, std::ceil (a rectangle's pixels)
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "engine/image.h"
#include "engine/renderer.h"
#include "engine_log.h"

namespace hx {

// Copied into each texture by upload, so a change affects only pictures uploaded afterwards.
PixelFormat Texture2D::defaultFormat_ = PixelFormat::RGBA8888;

namespace {

// Every live texture, so that a renderer going away can take the SDL
// textures it owns (SDL frees them with the renderer) out of our objects.
std::unordered_set<Texture2D*>& liveTextures() {
    static std::unordered_set<Texture2D*> live;
    return live;
}

}  // namespace

Texture2D::Texture2D() {
    static uint64_t serials = 0;
    // Serials start at 1 and are not reused, so they tell two textures apart even when the second
    // gets the address of the first.
    serial_ = ++serials;
    liveTextures().insert(this);
}

Texture2D::~Texture2D() {
    liveTextures().erase(this);
    dropMirrors();
    if (tex_) SDL_DestroyTexture(tex_);
}

// Must run while the renderer still exists, because SDL frees its textures with it and the
// pointers here would dangle. Clearing tex_ keeps the destructor from destroying it a second time.
void Texture2D::releaseAllFrom(SDL_Renderer* renderer) {
    for (Texture2D* t : liveTextures()) {
        if (t->owner_ != renderer || !t->tex_) continue;
        t->dropMirrors();
        SDL_DestroyTexture(t->tex_);
        t->tex_ = nullptr;
    }
}

void Texture2D::dropMirrors() {
    for (const Mirror& m : mirrors_) SDL_DestroyTexture(m.copy);
    mirrors_.clear();
}

// Matches the exact rectangle and flip; null means that no such copy is kept. The copy still
// belongs to this texture and goes away with dropMirrors.
SDL_Texture* Texture2D::mirrored(const SDL_Rect& rect, int flip) const {
    for (const Mirror& m : mirrors_)
        if (m.x == rect.x && m.y == rect.y && m.w == rect.w && m.h == rect.h && m.flip == flip) return m.copy;
    return nullptr;
}

// Takes ownership of the copy. It does not look for an equal entry, so callers ask mirrored first.
void Texture2D::keepMirrored(const SDL_Rect& rect, int flip, SDL_Texture* copy) {
    mirrors_.push_back({rect.x, rect.y, rect.w, rect.h, flip, copy});
}

namespace {

// RGBA32 rows [y, y + rows) into the texture: as they are, or converted in
// place into the locked pixels of a streaming texture of another format
// (through a converted copy should the lock fail).
void uploadRows(SDL_Texture* tex, Uint32 format, const uint8_t* rgba, int width, int y, int rows) {
    const SDL_Rect area{0, y, width, rows};
    if (format == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(tex, &area, rgba, width * 4);
        return;
    }
    void* dst = nullptr;
    int pitch = 0;
    // The locked pointer already stands at row y of the texture, and SDL sets the pitch, which may
    // be larger than the width needs.
    if (SDL_LockTexture(tex, &area, &dst, &pitch) == 0) {
        SDL_ConvertPixels(width, rows, SDL_PIXELFORMAT_RGBA32, rgba, width * 4, format, dst, pitch);
        SDL_UnlockTexture(tex);
        return;
    }
    // Four bytes per pixel are room enough for packed formats of up to 32 bits.
    std::vector<uint8_t> converted(static_cast<size_t>(width) * rows * 4);
    SDL_ConvertPixels(width, rows, SDL_PIXELFORMAT_RGBA32, rgba, width * 4, format, converted.data(), width * 4);
    SDL_UpdateTexture(tex, &area, converted.data(), width * 4);
}

// RGBA4444 keeps the top 4 bits of each channel. The rows are quantized and
// uploaded a band at a time, so a large picture is never copied whole.
void uploadQuantized(SDL_Texture* tex, Uint32 format, const uint8_t* rgba, int width, int height) {
    constexpr int kBandRows = 64;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> band(row * static_cast<size_t>(std::min(height, kBandRows)));
    // The last band may be shorter: 1000 rows make 15 bands of 64 and one of 40.
    for (int y = 0; y < height; y += kBandRows) {
        const int rows = std::min(kBandRows, height - y);
        const uint8_t* src = rgba + row * static_cast<size_t>(y);
        // The high half is copied into the low half, so 0xAB becomes 0xAA and 0xFF stays 0xFF.
        // Merely clearing the low bits would turn full opacity into 0xF0.
        for (size_t i = 0, n = row * static_cast<size_t>(rows); i < n; ++i)
            band[i] = static_cast<uint8_t>((src[i] & 0xF0) | (src[i] >> 4));
        uploadRows(tex, format, band.data(), width, y, rows);
    }
}

bool everyAlphaOpaque(const uint8_t* rgba, int width, int height) {
    // Starts at byte 3, the alpha of the first RGBA pixel, and stops at the first one below 255.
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
    // The scan is needed only when the image has an alpha channel, which may still be 255
    // throughout.
    const bool opaque = !image.hasAlpha() || everyAlphaOpaque(image.pixels(), image.width(), image.height());
    return upload(image.pixels(), image.width(), image.height(), opaque);
}

Texture2D* Texture2D::upload(const uint8_t* rgba, int width, int height, bool opaque) {
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->format_ = defaultFormat_;
    t->opaque_ = opaque;
    // Needs width_ and height_, so it comes after they are set. A wholly opaque picture needs no
    // runs, since isOpaqueIn answers from opaque_ alone.
    if (!opaque) t->findWideRuns(rgba);
    // Without a current renderer the result still has its size and opacity data, but tex_ is not
    // created.
    if (Renderer* r = Renderer::current()) {
        const Uint32 format = r->textureFormat();
        // Formats other than RGBA32 are written through SDL_LockTexture in uploadRows, which needs
        // streaming access.
        const int access = format == SDL_PIXELFORMAT_RGBA32 ? SDL_TEXTUREACCESS_STATIC : SDL_TEXTUREACCESS_STREAMING;
        t->tex_ = SDL_CreateTexture(r->sdl(), format, access, width, height);
        t->owner_ = r->sdl();
        if (!t->tex_) {
            engineLog("cannot create a %dx%d texture: %s", width, height, SDL_GetError());
            return autoreleased(t, false);
        }
        // RGBA4444 reduces the colour steps only; the SDL texture keeps the renderer's own format.
        if (t->format_ == PixelFormat::RGBA4444) uploadQuantized(t->tex_, format, rgba, width, height);
        else uploadRows(t->tex_, format, rgba, width, 0, height);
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
    // Limits count only when both are positive. A renderer reporting 8192x4096 gives 4096, one
    // reporting 32768 for both gives 16384.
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
        // A new target's contents are undefined, so it is cleared to full transparency. The
        // previous target is put back, because this may be called while another is being drawn to.
        SDL_Texture* previous = SDL_GetRenderTarget(r->sdl());
        SDL_SetRenderTarget(r->sdl(), t->tex_);
        SDL_SetRenderDrawColor(r->sdl(), 0, 0, 0, 0);
        SDL_RenderClear(r->sdl());
        SDL_SetRenderTarget(r->sdl(), previous);
    }
    return autoreleased(t, true);
}

void Texture2D::findWideRuns(const uint8_t* rgba) {
    // A narrower picture cannot hold a wide run, and a wider one would overflow the 16-bit run
    // ends.
    if (width_ < kWideRun || width_ > UINT16_MAX) return;
    // The runs of row y are those from rowRuns_[y] up to rowRuns_[y + 1]. Rows with 2, 0 and 1
    // runs give 0, 2, 2, 3.
    rowRuns_.assign(1, 0);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * width_ * 4;
        for (int x = 0; x < width_;) {
            int end = x;
            while (end < width_ && row[end * 4 + 3] == 255) ++end;
            if (end - x >= kWideRun) runs_.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(end)});
            // Pixel end is either not opaque or past the row, so the search goes on behind it.
            x = end + 1;
        }
        rowRuns_.push_back(static_cast<uint32_t>(runs_.size()));
    }
    // An empty rowRuns_ tells isOpaqueIn at once that nothing wide is opaque.
    if (runs_.empty()) rowRuns_.clear();
}

// True is certain, but false can also mean that the opaque stretch was too short to be recorded.
bool Texture2D::isOpaqueIn(const Rect& rect) const {
    if (opaque_) return true;
    // Rounds outwards so that partly touched pixels count: 10.2 to 20.5 becomes 10 to 21.
    const int x0 = static_cast<int>(std::floor(rect.minX())), x1 = static_cast<int>(std::ceil(rect.maxX()));
    const int y0 = static_cast<int>(std::floor(rect.minY())), y1 = static_cast<int>(std::ceil(rect.maxY()));
    if (rowRuns_.empty() || x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_ || x1 <= x0 || y1 <= y0) return false;
    for (int y = y0; y < y1; ++y) {
        const auto first = runs_.begin() + rowRuns_[y], last = runs_.begin() + rowRuns_[y + 1];
        // Runs are as long as they can be, so one run must cover the whole width; two runs always
        // have a pixel between them that is not opaque.
        const auto covering = std::find_if(first, last, [&](const Run& r) { return r.begin <= x0 && x1 <= r.end; });
        if (covering == last) return false;
    }
    return true;
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize.width > 0 || originalSize.height > 0 ? originalSize : rect.size;
    // rect holds the upright size, while a rotated frame lies turned in the texture. A 30x50 frame
    // at (10, 20) covers 50x30 there, and those are the pixels to test.
    const Rect stored = rotated ? Rect{rect.origin, {rect.size.height, rect.size.width}} : rect;
    f->opaque_ = texture && texture->isOpaqueIn(stored);
    return autoreleased(f, true);
}

}  // namespace hx
