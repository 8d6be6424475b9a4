// tools/sheet_packer.h - packs drawn pictures into sprite-sheet pages
// (format-2 plist + PNG) the way the game's sheet reader expects them.
//
// Pictures come in as straight-alpha RGBA (sheet_imageFromCairo converts a
// cairo ARGB32 surface). Two kinds, as the game names them:
//   - plain: packed whole; the frame records its own size and offset 0.
//   - layout: drawn at its place on a design canvas (1280x720 for screens);
//     trimmed to the box of pixels with alpha > 0; the frame records the
//     canvas size as sourceSize and the offset of the box's centre from the
//     canvas centre in points, y UP, so (W/2 + ox, H/2 + oy) is the box's
//     centre on the canvas measured from the bottom left.
// Pages are sized to what they hold (decoding and uploading a page costs by
// its pixels, empty ones too), up to SheetPackOptions::maxSide a side, with
// `padding` pixels between pictures; shelf packing, tallest first, at the
// page width that covers the least area; never rotated. Pictures marked
// ownPage come first, one page each. Output is deterministic (stable order,
// own PNG encoder on zlib).
//
//   std::vector<SheetPicture> pics = {...};
//   std::vector<SheetPage> pages;
//   if (!sheet_pack(pics, pages, why) || !sheet_write(pages, dir, "board", &names, why)) ...
//
// Dependencies: cairo (surface conversion only), zlib, the builder's file
// write (assets_build.h), C++ standard library.
#pragma once

#include <cstdint>  // Required for: uint8_t
#include <string>   // Required for: std::string
#include <vector>   // Required for: std::vector

typedef struct _cairo_surface cairo_surface_t;  // Required for: sheet_imageFromCairo without pulling in cairo.h

struct SheetImage {
    int width = 0;              // pixels
    int height = 0;             // pixels
    std::vector<uint8_t> rgba;  // width*height*4 bytes: R, G, B, A, straight alpha, top row first
};

struct SheetPicture {
    std::string name;     // the frame name, exactly as the game asks for it ("p00-02.png")
    SheetImage image;     // plain: the picture itself; layout: the whole design canvas
    bool layout = false;  // true: trim, record canvas size and centre offset
    bool ownPage = false;  // a screen's background: alone on a page of its size, so a screen decodes no other screen's background with it
};

struct SheetFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;  // rectangle in the page, pixels, top-left origin
    float offsetX = 0, offsetY = 0;  // trimmed centre - source centre, points, y up
    int sourceW = 0, sourceH = 0;    // untrimmed size (the canvas for layout pictures)
};

struct SheetPage {
    SheetImage pixels;               // the page texture, as large as the frames it holds reach
    std::vector<SheetFrame> frames;  // in packing order
};

struct SheetPackOptions {
    int maxSide = 2048;  // largest page side, pixels
    int padding = 2;     // transparent pixels between neighbouring pictures
};

// [SECTION] Images
SheetImage sheet_imageFromCairo(cairo_surface_t* surface);  // copy of an ARGB32 surface, un-premultiplied (flushes it first); empty for another format
bool sheet_trimBox(const SheetImage& image, int& x, int& y, int& w, int& h);  // box of pixels with alpha > 0, pixels; false when fully transparent
SheetImage sheet_crop(const SheetImage& image, int x, int y, int w, int h);  // copy of a rectangle that lies inside the image

// [SECTION] Packing and writing
bool sheet_pack(const std::vector<SheetPicture>& pictures, std::vector<SheetPage>& pages, std::string& error,
                const SheetPackOptions& options = {});  // replaces pages; false for an empty or duplicate name, an empty image, a fully transparent layout picture or a picture larger than a page
std::string sheet_plistXml(const SheetPage& page, const std::string& textureFileName);  // the format-2 plist document of one page
std::vector<uint8_t> sheet_encodePng(const SheetImage& image);  // 8-bit RGBA PNG bytes, no ancillary chunks (same bytes every run)
bool sheet_savePng(const SheetImage& image, const std::string& path, std::string& error);  // encodes and writes; false with a reason when the file cannot be written
bool sheet_write(const std::vector<SheetPage>& pages, const std::string& outDir, const std::string& baseName,
                 std::vector<std::string>* written, std::string& error);  // page 0 as baseName.plist/.png, page i as baseName-i.*, under outDir ('/' at the end); appends "baseName.plist", "baseName.png", ... to *written when set
bool sheet_packAndWrite(const std::vector<SheetPicture>& pictures, const std::string& outDir, const std::string& baseName,
                        std::vector<std::string>* written, std::string& error);  // sheet_pack, then sheet_write; a packing failure reads "baseName sheet: why"
