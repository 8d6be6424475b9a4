// engine/image.h - decoded pictures in memory: load PNG/JPEG, save PNG/JPEG.
//
// An Image holds width x height pixels as RGBA8888: 4 bytes per pixel in the
// order R, G, B, A, straight (not premultiplied) alpha, rows from the top row
// down, no padding between rows. Sizes are in pixels. Textures are made from
// it; snapshots read the frame buffer into it.
//
// Only PNG and JPEG are decoded (checked by their signature, whatever the
// file is called), and pictures larger than kMaxSide on a side are refused
// before decoding, so a hostile file cannot make the decoder allocate
// gigabytes. A failed load leaves the image as it was and says why on stderr.
//
// Dependencies: SDL2, SDL2_image, FileUtils (file names, atomic saving).
// Lifetime: a Ref; create() hands it to the autorelease pool, or keep it as a
// plain value. Threads: main thread only.
//
//   hx::Image img;
//   if (img.loadFromFile("p5-01.png")) img.saveToFile(dir + "copy.jpg", true);
//   hx::Image* shot = hx::Image::create();               // autoreleased
//   shot->loadFromRGBA(pixels.data(), w, h);             // copies the pixels
#pragma once

#include <cstddef>  // Required for: size_t
#include <cstdint>  // Required for: uint8_t
#include <memory>   // Required for: std::unique_ptr (the pixels)
#include <string>   // Required for: std::string
#include <vector>   // Required for: std::vector

#include "engine/ref.h"  // Required for: Ref (images are shared like other engine objects)

struct SDL_Surface;

namespace hx {

enum class ImageFormat { Unknown, PNG, JPEG };

struct ImageSaveOptions {
    bool isToRGB = true;   // drop the alpha channel (JPEG always drops it)
    int jpegQuality = 90;  // 1..100, JPEG only
};

class Image : public Ref {
public:
    static constexpr int kMaxSide = 16384;  // largest width or height accepted, in pixels

    static Image* create();  // an empty, autoreleased image
    Image() = default;
    ~Image() override = default;

    // [SECTION] Loading (false: the image is unchanged, a message is on stderr)
    bool loadFromFile(const std::string& name);  // name found through FileUtils (search paths, or an absolute path)
    bool loadFromMemory(const uint8_t* bytes, size_t size);  // PNG or JPEG bytes; nothing is kept of the buffer
    bool loadFromMemory(const std::vector<uint8_t>& bytes);  // the same for a vector
    bool loadFromRGBA(const uint8_t* rgba, int width, int height);  // copies width*height*4 bytes; false for a null buffer or a size outside 1..kMaxSide

    // [SECTION] Saving
    bool saveToFile(const std::string& path, bool isToRGB = true) const;  // format by extension (.png, .jpg, .jpeg, any case); isToRGB drops alpha from a PNG; atomic replace; false for an empty image, another extension or a write failure
    bool saveToFile(const std::string& path, const ImageSaveOptions& options) const;  // the same with a JPEG quality
    std::vector<uint8_t> encode(ImageFormat format, const ImageSaveOptions& options = {}) const;  // the file's bytes; empty on failure
    static ImageFormat formatForPath(const std::string& path);           // by extension; Unknown for anything else
    static ImageFormat detectFormat(const uint8_t* bytes, size_t size);  // by signature; Unknown for anything else

    // [SECTION] Pixels
    void flipVertical();                    // swaps row i with row height-1-i (frame buffers start at the bottom)
    int width() const { return width_; }    // 0 when empty
    int height() const { return height_; }  // 0 when empty
    bool empty() const { return !surface_; }
    bool hasAlpha() const {
        return hasAlpha_;
    }  // the source had an alpha channel or transparency (raw RGBA: true); a JPEG or an RGB PNG: false, all A = 255
    const uint8_t* pixels() const;  // width*height*4 bytes (null when empty), valid until the next load or the image goes
    uint8_t* mutablePixels();       // the same, writable
    size_t dataSize() const { return static_cast<size_t>(width_) * height_ * 4; }  // width*height*4

private:
    struct FreeSurface {
        void operator()(SDL_Surface* s) const;
    };
    bool decode(const uint8_t* bytes, size_t size, const std::string& what);
    void adopt(SDL_Surface* rgba, bool hasAlpha);  // takes a plain RGBA32 surface (rows of width*4 bytes) as the pixels
    // One copy of the pixels: the decoder's surface itself when it decoded
    // straight to RGBA32, so a large sheet is never held twice while loading.
    std::unique_ptr<SDL_Surface, FreeSurface> surface_;
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
};

}  // namespace hx
