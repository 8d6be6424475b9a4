// engine/texture.h - an image on the renderer, and the frames cut from it.
//
// Texture2D holds an SDL texture in RGBA8888 (straight alpha; or RGBA4444
// when the default format says so, quantized band by band while uploading)
// and its size in pixels. One pixel is one point. Without a renderer (pure
// logic tests) a texture keeps only its size.
//
// SpriteFrame is a rectangle of a texture (pixels, top-left origin), possibly
// stored rotated 90 degrees clockwise (atlas packers do that), with the
// offset of the trimmed rectangle's centre from the centre of the untrimmed
// picture (points, y up) and the untrimmed size.
//
//   auto* t = hx::Texture2D::createWithRGBA(pixels, 64, 64);
//   auto* f = hx::SpriteFrame::create(t, {0, 0, 32, 32});
//
// Dependencies: ref, types, SDL2. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/types.h"

struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Rect;

namespace hx {

class Image;

enum class PixelFormat { RGBA8888, RGBA4444 };

class Texture2D : public Ref {
public:
    static Texture2D* createWithRGBA(const uint8_t* rgba, int width, int height);  // rows top first; null when it fails
    static Texture2D* createWithImage(const Image& image);  // its pixels (the image may go right after); an image without alpha is opaque unscanned; null when empty
    static Texture2D* createTarget(int width, int height);  // a render target, cleared to transparent; null (and a message) for a side beyond the renderer's limit, at most 16384
    static void releaseAllFrom(SDL_Renderer* renderer);  // before a renderer goes: its textures let go of their SDL handles
    static void setDefaultPixelFormat(PixelFormat f) { defaultFormat_ = f; }
    static PixelFormat defaultPixelFormat() { return defaultFormat_; }

    SDL_Texture* sdl() const { return tex_; }
    // Which texture and which of its contents a drawing showed: the serial is
    // never given twice, and a render target counts each time it is drawn into.
    uint64_t serial() const { return serial_; }
    uint64_t contentVersion() const { return contentVersion_; }
    void noteNewContents() { ++contentVersion_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    bool isTarget() const { return target_; }
    bool isOpaque() const { return opaque_; }  // every pixel has alpha 255 (drawn without blending)
    // Every pixel of `rect` (pixels, top-left origin) has alpha 255, so a
    // picture of a sheet can be copied without blending. Only opaque runs of
    // at least kWideRun pixels in a row are kept (blending a narrower picture
    // costs little): false for a narrower rectangle unless the whole texture is opaque.
    bool isOpaqueIn(const Rect& rect) const;
    static constexpr int kWideRun = 64;
    PixelFormat pixelFormat() const { return format_; }
    const std::string& path() const { return path_; }  // the file it came from, if any
    void setPath(const std::string& p) { path_ = p; }

    // A mirrored copy of a rectangle, kept by the software renderer: SDL's
    // software flip goes through a rotating pass on every draw, a plain copy
    // of the mirrored pixels does not. Freed with the texture (or its renderer).
    SDL_Texture* mirrored(const SDL_Rect& rect, int flip) const;           // null until kept
    void keepMirrored(const SDL_Rect& rect, int flip, SDL_Texture* copy);  // takes ownership

private:
    static Texture2D* upload(const uint8_t* rgba, int width, int height, bool opaque);
    Texture2D();
    ~Texture2D() override;
    SDL_Texture* tex_ = nullptr;
    SDL_Renderer* owner_ = nullptr;  // the renderer that made tex_
    uint64_t serial_;
    uint64_t contentVersion_ = 0;
    int width_ = 0, height_ = 0;
    bool target_ = false;
    bool opaque_ = false;
    struct Run {
        uint16_t begin, end;  // columns [begin, end)
    };
    std::vector<uint32_t> rowRuns_;  // row y's runs are runs_[rowRuns_[y] .. rowRuns_[y + 1]); empty when none
    std::vector<Run> runs_;          // the opaque runs of at least kWideRun pixels, row by row
    void findWideRuns(const uint8_t* rgba);
    PixelFormat format_ = PixelFormat::RGBA8888;
    std::string path_;
    struct Mirror {
        int x, y, w, h, flip;
        SDL_Texture* copy;
    };
    std::vector<Mirror> mirrors_;
    void dropMirrors();
    static PixelFormat defaultFormat_;
};

class SpriteFrame : public Ref {
public:
    // rect: pixels of the texture as stored; when rotated, the stored rectangle
    // is rect.size.height wide and rect.size.width high.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false, Vec2 offset = {},
                               Size originalSize = {});  // originalSize 0x0: the rect's size
    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }  // upright size of the picture in rect.size
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }
    bool isOpaque() const { return opaque_; }  // every pixel of the rectangle has alpha 255 (Texture2D::isOpaqueIn)

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    bool opaque_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace hx
