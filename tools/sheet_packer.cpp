// tools/sheet_packer.cpp - shelf packing, format-2 plists and PNG pages.
#include "sheet_packer.h"

#include <cairo.h>  // Required for: reading ARGB32 surfaces
#include <zlib.h>   // Required for: deflate and crc32 of the PNG encoder

#include <algorithm>  // Required for: std::stable_sort, std::max
#include <cstdio>     // Required for: std::snprintf
#include <cstring>    // Required for: std::memcpy
#include <set>        // Required for: duplicate names

#include "assets_build.h"  // Required for: assets_writeFile

namespace {

// One picture ready for a page: the pixels to copy and what the frame records.
struct PackItem {
    // A layout picture holds only its trimmed box here, any other picture its whole canvas;
    // shelfPack and packAlone read their sizes from this image.
    SheetImage pixels;
    // Filled in two stages: makeItem sets the name, source size and offset, and packing later sets
    // x, y, w and h.
    SheetFrame frame;
};

// Checks one picture and turns it into an item. Only layout pictures are trimmed; for them the
// frame records where the cut-out sat on the canvas, so the lost transparent border can be
// restored when drawing.
bool makeItem(const SheetPicture& p, PackItem& item, std::string& error) {
    // The buffer must hold exactly four bytes per pixel, because the row copies in sheet_crop and
    // composePage index it without further checks.
    if (p.image.width <= 0 || p.image.height <= 0 || p.image.rgba.size() != static_cast<size_t>(p.image.width) * p.image.height * 4) {
        error = "picture " + p.name + " has no pixels";
        return false;
    }
    item.frame.name = p.name;
    item.frame.sourceW = p.image.width;
    item.frame.sourceH = p.image.height;
    if (!p.layout) {
        item.pixels = p.image;
        return true;
    }
    int x = 0, y = 0, w = 0, h = 0;
    if (!sheet_trimBox(p.image, x, y, w, h)) {
        error = "layout picture " + p.name + " is fully transparent";
        return false;
    }
    item.pixels = sheet_crop(p.image, x, y, w, h);
    // The offset runs from the canvas centre to the centre of the trimmed box. On a 100 by 100
    // canvas, a box at x 10, y 10 of size 20 by 20 has its centre at 20, 20, so the offset is -30,
    // 30.
    item.frame.offsetX = (x + w * 0.5f) - p.image.width * 0.5f;
    item.frame.offsetY = p.image.height * 0.5f - (y + h * 0.5f);  // canvas rows go down, offsets go up
    return true;
}

// Shelf packing of items[order[first..]] into a page w wide and h high;
// returns how many fit (in order, stopping at the first that does not), sets
// their x, y and the extent the placed items cover.
size_t shelfPack(std::vector<PackItem>& items, const std::vector<size_t>& order, size_t first, int w, int h, int pad,
                 int& usedW, int& usedH) {
    // x and y are the next free corner, and shelfH is the tallest item on the current shelf, which
    // decides where the next shelf starts.
    int x = 0, y = 0, shelfH = 0;
    usedW = usedH = 0;
    size_t i = first;
    for (; i < order.size(); ++i) {
        SheetFrame& f = items[order[i]].frame;
        const int iw = items[order[i]].pixels.width, ih = items[order[i]].pixels.height;
        // The x > 0 test keeps an item that already starts a shelf from opening another one. With
        // w 100 and pad 2, a 50 wide item after a 60 wide one would end at 62 + 50 = 112, so it
        // moves down to a new shelf.
        if (x > 0 && x + iw > w) {
            x = 0;
            y += shelfH + pad;
            shelfH = 0;
        }
        // Stops instead of trying smaller items further on, so the placed items are an unbroken
        // run of order; composePage and the loop in sheet_pack rely on that.
        if (iw > w || y + ih > h) break;
        f.x = x;
        f.y = y;
        f.w = iw;
        f.h = ih;
        // Measured to the item's edge without the padding, so the page gets no empty margin at its
        // right or bottom.
        usedW = std::max(usedW, x + iw);
        usedH = std::max(usedH, y + ih);
        x += iw + pad;
        shelfH = std::max(shelfH, ih);
    }
    return i - first;
}

// The page width, from the widest item left to maxSide, whose packing takes
// the most items and, among those, covers the least area (the narrowest on a
// tie); leaves the items placed for it and the page sized to what it holds.
size_t packPage(std::vector<PackItem>& items, const std::vector<size_t>& order, size_t first, int maxSide, int pad,
                int& pageW, int& pageH) {
    // Starting at the widest remaining item means that no trial width is too narrow for a single
    // item.
    int widest = 0;
    for (size_t i = first; i < order.size(); ++i) widest = std::max(widest, items[order[i]].pixels.width);
    size_t bestCount = 0;
    long bestArea = 0;
    int bestW = maxSide;
    // Each trial overwrites the frames' positions; only its count and covered area are kept for
    // the comparison.
    for (int w = std::min(widest, maxSide); w <= maxSide; ++w) {
        int usedW = 0, usedH = 0;
        const size_t count = shelfPack(items, order, first, w, maxSide, pad, usedW, usedH);
        const long area = static_cast<long>(usedW) * usedH;
        // Widths are tried in rising order and an equal area does not replace the best, which is
        // why the narrowest wins a tie.
        if (count > bestCount || (count == bestCount && area < bestArea)) {
            bestCount = count;
            bestArea = area;
            bestW = w;
        }
    }
    // Packs once more at the chosen width, since the frames still hold the positions of the last
    // trial, the one at maxSide.
    return shelfPack(items, order, first, bestW, maxSide, pad, pageW, pageH);
}

// Counterpart of packPage for a picture with its own page: the page is exactly as large as the
// picture, with no padding, and the count returned is 1.
size_t packAlone(PackItem& item, int& pageW, int& pageH) {
    item.frame.x = item.frame.y = 0;
    item.frame.w = pageW = item.pixels.width;
    item.frame.h = pageH = item.pixels.height;
    return 1;
}

// Copies the placed items into one page image. Their frames must already be set by packPage or
// packAlone for this same run of order, with w and h covering them all.
SheetPage composePage(const std::vector<PackItem>& items, const std::vector<size_t>& order, size_t first, size_t count,
                      int w, int h) {
    SheetPage page;
    page.pixels.width = w;
    page.pixels.height = h;
    // Zero bytes make the gaps between items fully transparent.
    page.pixels.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = first; i < first + count; ++i) {
        const PackItem& it = items[order[i]];
        // Copied row by row because a page row is longer than an item row; pixels are replaced,
        // not blended.
        for (int row = 0; row < it.frame.h; ++row)
            std::memcpy(&page.pixels.rgba[(static_cast<size_t>(it.frame.y + row) * w + it.frame.x) * 4],
                        &it.pixels.rgba[static_cast<size_t>(row) * it.frame.w * 4], static_cast<size_t>(it.frame.w) * 4);
        page.frames.push_back(it.frame);
    }
    return page;
}

// %g drops trailing zeros, so -30 is written as "-30" and 0.5 as "0.5".
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

constexpr int kPngLevel = 3;  // zlib's fastest matching (levels 1..3) leaves a stream that inflates fastest

// Appends one PNG chunk: data length, four-letter type, data, then a checksum.
void appendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    auto be32 = [&out](uint32_t v) {
        // Most significant byte first, as PNG requires on any machine.
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    };
    be32(static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(static_cast<uint32_t>(crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

// Converts cairo's premultiplied pixels to straight RGBA bytes, the form PNG stores. A null
// surface or one in another format gives back a default SheetImage.
SheetImage sheet_imageFromCairo(cairo_surface_t* surface) {
    SheetImage img;
    if (!surface || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return img;
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    img.width = cairo_image_surface_get_width(surface);
    img.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    for (int y = 0; y < img.height; ++y) {
        // Rows are found by stride, which may be larger than width * 4.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < img.width; ++x) {
            const uint32_t px = row[x];
            const uint32_t a = px >> 24;
            uint8_t* o = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            // Undoes the premultiplication with rounding: alpha 128 and stored colour 64 give (64
            // * 255 + 64) / 128 = 128. Alpha 0 would divide by zero, so it gives 0, and the cap
            // keeps the result within a byte.
            auto un = [a](uint32_t c) {
                return static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
            };
            o[0] = un((px >> 16) & 0xFF);
            o[1] = un((px >> 8) & 0xFF);
            o[2] = un(px & 0xFF);
            o[3] = static_cast<uint8_t>(a);
        }
    }
    return img;
}

// Finds the smallest box around all pixels whose alpha is not zero, however faint. Returns false
// and leaves the outputs untouched when there are none.
bool sheet_trimBox(const SheetImage& image, int& x, int& y, int& w, int& h) {
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int py = 0; py < image.height; ++py)
        for (int px = 0; px < image.width; ++px)
            if (image.rgba[(static_cast<size_t>(py) * image.width + px) * 4 + 3] != 0) {
                minX = std::min(minX, px);
                maxX = std::max(maxX, px);
                minY = std::min(minY, py);
                maxY = std::max(maxY, py);
            }
    if (maxX < 0) return false;
    x = minX;
    y = minY;
    // Both edges are inclusive, hence the + 1: columns 3 to 7 are 5 wide.
    w = maxX - minX + 1;
    h = maxY - minY + 1;
    return true;
}

// The rectangle must lie inside the image, as sheet_trimBox guarantees for makeItem; it is not
// checked here.
SheetImage sheet_crop(const SheetImage& image, int x, int y, int w, int h) {
    SheetImage out;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row)
        std::memcpy(&out.rgba[static_cast<size_t>(row) * w * 4],
                    &image.rgba[(static_cast<size_t>(y + row) * image.width + x) * 4], static_cast<size_t>(w) * 4);
    return out;
}

// Validates every picture before composing the first page, so a failure leaves pages empty. Items
// keep the index of their picture, and only the index list order is sorted.
bool sheet_pack(const std::vector<SheetPicture>& pictures, std::vector<SheetPage>& pages, std::string& error,
                const SheetPackOptions& options) {
    pages.clear();
    std::vector<PackItem> items(pictures.size());
    std::set<std::string> names;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Names become the keys of the plist's frames dictionary, so each must be unique across
        // the whole set.
        if (pictures[i].name.empty() || !names.insert(pictures[i].name).second) {
            error = "empty or repeated picture name \"" + pictures[i].name + "\"";
            return false;
        }
        if (!makeItem(pictures[i], items[i], error)) return false;
        // Tested after trimming, so a large canvas with a small drawing passes. It also ensures
        // that packPage places at least one item, without which the loop below would not end.
        if (items[i].pixels.width > options.maxSide || items[i].pixels.height > options.maxSide) {
            error = "picture " + pictures[i].name + " is larger than a page";
            return false;
        }
    }
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Pictures with a page of their own first, in their order; then the rest, tallest first.
    std::stable_sort(order.begin(), order.end(), [&pictures, &items](size_t a, size_t b) {
        // Two own-page pictures compare as equal, and so do equal heights among the rest; the
        // stable sort then keeps their input order.
        if (pictures[a].ownPage != pictures[b].ownPage) return pictures[a].ownPage;
        return !pictures[a].ownPage && items[a].pixels.height > items[b].pixels.height;
    });

    size_t first = 0;
    // Each round makes one page from the items starting at first and moves on by the number
    // placed.
    while (first < order.size()) {
        int pw = 0, ph = 0;
        const bool alone = pictures[order[first]].ownPage;
        const size_t count = alone ? packAlone(items[order[first]], pw, ph)
                                   : packPage(items, order, first, options.maxSide, options.padding, pw, ph);
        pages.push_back(composePage(items, order, first, count, pw, ph));
        first += count;
    }
    return true;
}

// Describes a page as a format 2 plist: frame is the rectangle on the page, while offset and
// sourceSize describe the untrimmed canvas. rotated is always false because the packer never turns
// a picture.
std::string sheet_plistXml(const SheetPage& page, const std::string& textureFileName) {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    for (const SheetFrame& f : page.frames) {
        x += "\t\t<key>" + f.name + "</key>\n\t\t<dict>\n";
        x += "\t\t\t<key>frame</key>\n\t\t\t<string>{{" + std::to_string(f.x) + "," + std::to_string(f.y) + "},{" +
             std::to_string(f.w) + "," + std::to_string(f.h) + "}}</string>\n";
        x += "\t\t\t<key>offset</key>\n\t\t\t<string>{" + num(f.offsetX) + "," + num(f.offsetY) + "}</string>\n";
        x += "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n";
        x += "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{" + std::to_string(f.sourceW) + "," + std::to_string(f.sourceH) + "}</string>\n";
        x += "\t\t</dict>\n";
    }
    x += "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n\t\t<key>format</key>\n\t\t<integer>2</integer>\n";
    x += "\t\t<key>size</key>\n\t\t<string>{" + std::to_string(page.pixels.width) + "," +
         std::to_string(page.pixels.height) + "}</string>\n";
    x += "\t\t<key>textureFileName</key>\n\t\t<string>" + textureFileName + "</string>\n\t</dict>\n</dict>\n</plist>\n";
    return x;
}

std::vector<uint8_t> sheet_encodePng(const SheetImage& image) {
    // Rows with filter 0 (none) and deflate at level 3, the fastest to decode
    // of the forms measured with the game's decoder (about a third of the time
    // level 9 takes on these pages, for files a third larger); flat art
    // compresses well enough without the other filters, which cost decoding.
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    // The uncompressed stream: each row is one filter byte followed by its pixels, so a row 10
    // pixels wide takes 41 bytes.
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * image.height);
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), image.rgba.begin() + static_cast<long>(y * rowBytes),
                   image.rgba.begin() + static_cast<long>((y + 1) * rowBytes));
    }
    // Goes into compress2 as the buffer's capacity and comes back as the length used, to which
    // packed is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), kPngLevel) != Z_OK) return {};
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height)})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<uint8_t>(v >> s));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter set 0, no interlace
    appendChunk(out, "IHDR", ihdr);
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", {});
    return out;
}

// An empty result from sheet_encodePng is its failure signal, turned into an error message here.
bool sheet_savePng(const SheetImage& image, const std::string& path, std::string& error) {
    const std::vector<uint8_t> png = sheet_encodePng(image);
    if (png.empty()) {
        error = "cannot encode " + path;
        return false;
    }
    return assets_writeFile(path, std::string(png.begin(), png.end()), error);
}

// Writes a PNG and a plist per page. A failure stops at once, leaving earlier pages on disk and in
// written, which may be null if no list is wanted.
bool sheet_write(const std::vector<SheetPage>& pages, const std::string& outDir, const std::string& baseName,
                 std::vector<std::string>* written, std::string& error) {
    for (size_t i = 0; i < pages.size(); ++i) {
        // With baseName "ui/main" the pages are "ui/main", "ui/main-1", "ui/main-2" and so on.
        const std::string stem = i == 0 ? baseName : baseName + "-" + std::to_string(i);
        const std::string png = stem + ".png", plist = stem + ".plist";
        // The texture is named relative to the plist's folder.
        const size_t slash = png.rfind('/');
        // Keeps only what follows the last slash, so "ui/main.png" is recorded as "main.png".
        const std::string texture = slash == std::string::npos ? png : png.substr(slash + 1);
        if (!sheet_savePng(pages[i].pixels, outDir + png, error)) return false;
        if (!assets_writeFile(outDir + plist, sheet_plistXml(pages[i], texture), error)) return false;
        if (written) {
            written->push_back(plist);
            written->push_back(png);
        }
    }
    return true;
}

// Packs with the default options and writes the result. Packing errors get the sheet's name in
// front, while write errors pass through as they are.
bool sheet_packAndWrite(const std::vector<SheetPicture>& pictures, const std::string& outDir,
                        const std::string& baseName, std::vector<std::string>* written, std::string& error) {
    std::vector<SheetPage> pages;
    if (!sheet_pack(pictures, pages, error)) {
        error = baseName + " sheet: " + error;
        return false;
    }
    return sheet_write(pages, outDir, baseName, written, error);
}
