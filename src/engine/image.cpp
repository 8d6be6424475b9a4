// Decoded pictures: PNG/JPEG in and out through SDL_image, pixels as RGBA8888
// in one SDL surface (the decoder's own when it decoded to that form).

#include "engine/image.h"

#include <SDL.h>        // Required for: SDL_Surface, SDL_RWops, pixel-format conversion
#include <SDL_image.h>  // Required for: IMG_LoadPNG_RW, IMG_LoadJPG_RW, IMG_SavePNG_RW, IMG_SaveJPG_RW

#include <algorithm>  // Required for: std::clamp, std::swap_ranges
#include <climits>    // Required for: INT_MAX
#include <cstring>    // Required for: std::memcpy, std::memcmp

#include "engine/file_utils.h"  // Required for: reading by name, atomic writing
#include "engine_log.h"

namespace hx {
namespace {

// Turns encoded bytes or raw RGBA into a single SDL surface and turns that surface back into PNG
// or JPEG bytes. The encoded load paths meet in decode, which detects the format, checks the
// declared size and hands the finished surface to adopt; raw pixels skip decode and go to adopt
// directly. Because adopt runs last, a failed load leaves the previous picture in place. Saving
// picks the format from the path, encodes into memory through the Sink stream, then writes the
// file. Encoding and flipping count on rows of exactly width * 4 bytes.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }

// The size a PNG declares in its first chunk, which must be IHDR.
bool pngSize(const uint8_t* b, size_t n, uint32_t& w, uint32_t& h) {
    // Offsets count from the file start: 8 signature bytes, 4 of chunk length, 4 of chunk type,
    // then width at 16 and height at 20, so 24 bytes must exist. The signature itself is checked
    // by detectFormat before this runs.
    if (n < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    w = be32(b + 16);
    h = be32(b + 20);
    return true;
}

// The size in a JPEG's frame header (SOFn), found by walking the marker
// segments that come before the first scan.
bool jpegSize(const uint8_t* b, size_t n, uint32_t& w, uint32_t& h) {
    size_t pos = 2;  // after SOI
    while (pos < n) {
        if (b[pos] != 0xFF) return false;
        while (pos < n && b[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= n) return false;
        const uint8_t marker = b[pos++];
        // These markers stand alone with no length field; reading one would take the following
        // bytes for a segment size and lose the walk.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA || pos + 2 > n) return false;   // end or scan before any frame
        const size_t length = be16(b + pos);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) return false;
        // The range C0 to CF holds the frame headers except for C4, C8 and CC, which are other
        // segments and have to be skipped like them.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // From pos the segment holds length (2 bytes), sample precision (1), height (2) and
            // width (2), so 7 bytes are needed and height comes before width.
            if (pos + 7 > n) return false;
            h = be16(b + pos + 3);
            w = be16(b + pos + 5);
            return true;
        }
        // pos still points at the length field, so adding the length lands on the next marker: a
        // field at 4 with length 16 leads to 20.
        pos += length;
    }
    return false;
}

// RGBA32 rows without padding and no colour key: the form an Image keeps.
bool isPlainRGBA(SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_RGBA32 && s->pitch == s->w * 4 && !SDL_HasColorKey(s);
}

bool paletteHasAlpha(const SDL_Palette* palette) {
    if (!palette) return false;
    for (int i = 0; i < palette->ncolors; ++i)
        if (palette->colors[i].a != 255) return true;
    return false;
}

// An SDL_RWops that appends everything written to a byte vector.
struct Sink {
    std::vector<uint8_t>* out;
    // The next write position, which seeking may place before or beyond the end of the vector.
    Sint64 pos;
};

Sink* sinkOf(SDL_RWops* rw) { return static_cast<Sink*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL sinkSize(SDL_RWops* rw) { return static_cast<Sint64>(sinkOf(rw)->out->size()); }

Sint64 SDLCALL sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    Sink* s = sinkOf(rw);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? s->pos
                                                : static_cast<Sint64>(s->out->size());
    // A seek before the start fails and leaves the position unchanged; one past the end is
    // accepted, and a later write fills the gap with zeros.
    if (base + offset < 0) return -1;
    s->pos = base + offset;
    return s->pos;
}

size_t SDLCALL sinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t SDLCALL sinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    Sink* s = sinkOf(rw);
    const size_t bytes = size * count;
    const size_t end = static_cast<size_t>(s->pos) + bytes;
    // The vector grows only when the write passes its end, so going back to patch earlier bytes
    // keeps what follows. With 12 bytes held, 4 bytes at position 10 make it 14, while 4 bytes at
    // position 2 leave it at 12.
    if (end > s->out->size()) s->out->resize(end);
    if (bytes > 0) std::memcpy(s->out->data() + s->pos, data, bytes);
    s->pos = static_cast<Sint64>(end);
    return count;
}

int SDLCALL sinkClose(SDL_RWops* rw) {
    // Frees just the stream object; the Sink and its vector belong to the caller and outlive it.
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* openSink(Sink& sink) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = sinkSize;
    rw->seek = sinkSeek;
    rw->read = sinkRead;
    rw->write = sinkWrite;
    rw->close = sinkClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    // Stores a pointer, not a copy, so the Sink must stay alive until the stream is closed.
    rw->hidden.unknown.data1 = &sink;
    return rw;
}

const char* formatName(ImageFormat f) { return f == ImageFormat::PNG ? "PNG" : "JPEG"; }

}  // namespace

Image* Image::create() { return autoreleased(new Image(), true); }

// [SECTION] Loading
bool Image::loadFromFile(const std::string& name) {
    const std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(name);
    if (bytes.empty()) {
        engineLog("cannot load image '%s': missing or empty file", name.c_str());
        return false;
    }
    return decode(bytes.data(), bytes.size(), "'" + name + "'");
}

bool Image::loadFromMemory(const uint8_t* bytes, size_t size) { return decode(bytes, size, "from memory"); }

bool Image::loadFromMemory(const std::vector<uint8_t>& bytes) {
    return decode(bytes.data(), bytes.size(), "from memory");
}

bool Image::loadFromRGBA(const uint8_t* rgba, int width, int height) {
    if (!rgba || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        engineLog("cannot make an image of %dx%d pixels", width, height);
        return false;
    }
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!copy) {
        engineLog("cannot make an image of %dx%d pixels: %s", width, height, SDL_GetError());
        return false;
    }
    // One block copy is enough because 32-bit rows need no padding; the caller's buffer must hold
    // width * height * 4 bytes.
    std::memcpy(copy->pixels, rgba, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    adopt(copy, true);
    return true;
}

// Checks the signature and the declared size, then lets SDL_image decode. A
// picture decoded straight to RGBA32 is kept as decoded; anything else
// (palette, grey, RGB, colour key) is converted once and the decoded surface
// freed, so at most two copies exist for a moment and one stays.
bool Image::decode(const uint8_t* bytes, size_t size, const std::string& what) {
    const ImageFormat format = detectFormat(bytes, size);
    uint32_t w = 0, h = 0;
    const char* problem = nullptr;
    // The order matters: the header readers rely on a known signature, and the size must fit the
    // int that SDL_RWFromConstMem takes. Checking the declared sides here refuses an oversized
    // picture before the decoder allocates its pixels.
    if (format == ImageFormat::Unknown) problem = "neither PNG nor JPEG";
    else if (size > INT_MAX || !(format == ImageFormat::PNG ? pngSize(bytes, size, w, h) : jpegSize(bytes, size, w, h)))
        problem = "broken header";
    else if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) problem = "picture size out of range";
    if (problem) {
        engineLog("cannot load image %s: %s", what.c_str(), problem);
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    SDL_Surface* decoded = rw ? (format == ImageFormat::PNG ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw)) : nullptr;
    // The loaders leave the stream open, so it is closed here whether or not decoding worked.
    if (rw) SDL_RWclose(rw);
    // Has to be read before conversion, since an RGBA32 surface has an alpha channel whatever the
    // source had. It tells whether the source could carry transparency, not whether a pixel uses
    // it: a JPEG gives false.
    const bool hasAlpha = decoded && (SDL_ISPIXELFORMAT_ALPHA(decoded->format->format) || SDL_HasColorKey(decoded) ||
                                      paletteHasAlpha(decoded->format->palette));
    SDL_Surface* rgba = decoded;
    if (decoded && !isPlainRGBA(decoded)) {
        rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(decoded);
    }
    // Reached with null when opening the stream, decoding or converting failed; the decoded
    // surface is already freed in the last case.
    if (!rgba) {
        engineLog("cannot load image %s: broken %s data (%s)", what.c_str(), formatName(format), SDL_GetError());
        return false;
    }
    adopt(rgba, hasAlpha);
    return true;
}

// Takes ownership of the surface, which must be non-null and in the form isPlainRGBA describes.
void Image::adopt(SDL_Surface* rgba, bool hasAlpha) {
    surface_.reset(rgba);
    width_ = rgba->w;
    height_ = rgba->h;
    hasAlpha_ = hasAlpha;
}

void Image::FreeSurface::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

// [SECTION] Saving
ImageFormat Image::detectFormat(const uint8_t* bytes, size_t size) {
    if (!bytes) return ImageFormat::Unknown;
    if (size >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0)
        return ImageFormat::PNG;
    // FF D8 starts a JPEG, and the third FF begins the marker that follows it.
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::JPEG;
    return ImageFormat::Unknown;
}

ImageFormat Image::formatForPath(const std::string& path) {
    const size_t dot = path.rfind('.');
    // A dot followed by a slash belongs to a folder name: "shots.v2/pic" has no extension and
    // gives Unknown.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return ImageFormat::Unknown;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == "png") return ImageFormat::PNG;
    if (ext == "jpg" || ext == "jpeg") return ImageFormat::JPEG;
    return ImageFormat::Unknown;
}

std::vector<uint8_t> Image::encode(ImageFormat format, const ImageSaveOptions& options) const {
    std::vector<uint8_t> out;
    if (empty() || format == ImageFormat::Unknown) return out;
    // Wraps the image's own pixels without copying them; the cast only satisfies SDL's signature.
    // Freeing this surface later leaves the pixels alone.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels()), width_, height_, 32,
                                                          width_ * 4, SDL_PIXELFORMAT_RGBA32);
    const bool rgb = options.isToRGB || format == ImageFormat::JPEG;
    // JPEG has no alpha channel, so it is always reduced to RGB24; PNG is reduced on request. If
    // src is null the result is null too.
    SDL_Surface* surface = src && rgb ? SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGB24, 0) : src;
    Sink sink{&out, 0};
    SDL_RWops* rw = surface ? openSink(sink) : nullptr;
    int rc = -1;
    if (rw) {
        // The 0 tells SDL_image not to close the stream, which is done below. Quality is clamped,
        // so 0 becomes 1 and 150 becomes 100.
        rc = format == ImageFormat::PNG ? IMG_SavePNG_RW(surface, rw, 0)
                                        : IMG_SaveJPG_RW(surface, rw, 0, std::clamp(options.jpegQuality, 1, 100));
        SDL_RWclose(rw);
    }
    // Without a conversion both names point to one surface, which must be freed once.
    if (surface != src) SDL_FreeSurface(surface);
    SDL_FreeSurface(src);
    // rc is still -1 when no stream was opened. Clearing partial output lets callers read an empty
    // vector as failure.
    if (rc != 0) {
        engineLog("cannot encode a %dx%d image as %s: %s", width_, height_, formatName(format), SDL_GetError());
        out.clear();
    }
    return out;
}

bool Image::saveToFile(const std::string& path, bool isToRGB) const {
    return saveToFile(path, ImageSaveOptions{.isToRGB = isToRGB});
}

bool Image::saveToFile(const std::string& path, const ImageSaveOptions& options) const {
    const ImageFormat format = formatForPath(path);
    if (format == ImageFormat::Unknown || empty()) {
        engineLog("cannot save image '%s': %s", path.c_str(),
                  empty() ? "the image is empty" : "the name ends in neither .png nor .jpg/.jpeg");
        return false;
    }
    // Encoding finishes in memory first, so a failed encode never touches the file.
    const std::vector<uint8_t> bytes = encode(format, options);
    return !bytes.empty() && FileUtils::writeDataToFile(bytes, path);
}

// [SECTION] Pixels
const uint8_t* Image::pixels() const { return surface_ ? static_cast<const uint8_t*>(surface_->pixels) : nullptr; }
uint8_t* Image::mutablePixels() { return surface_ ? static_cast<uint8_t*>(surface_->pixels) : nullptr; }

void Image::flipVertical() {
    const size_t row = static_cast<size_t>(width_) * 4;
    // Swaps rows in place from the outside in: with height 5, rows 0 and 4, then 1 and 3, while
    // row 2 stays.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = mutablePixels() + row * static_cast<size_t>(top);
        std::swap_ranges(a, a + row, mutablePixels() + row * static_cast<size_t>(bottom));
    }
}

}  // namespace hx
