// Image: PNG round trips keep straight alpha exactly, JPEG stays close, broken
// input fails cleanly, and the pixel helpers. Pictures are made in the test.

#include <gtest/gtest.h>

#include <zlib.h>  // Required for: writing a paletted PNG by hand

#include <cstdlib>     // Required for: std::abs
#include <filesystem>  // Required for: the temporary directory
#include <fstream>     // Required for: files from the test

#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine_test_support.h"

namespace {

namespace fs = std::filesystem;

using enginetest::TempDir;

// w x h RGBA pixels with every alpha kind: 0 (with colour under it), partial, 255.
std::vector<uint8_t> pattern(int w, int h, bool opaque = false) {
    // Colour rises evenly along each axis, red with x, green with y and blue with their sum, so a
    // swapped channel or a transposed picture shows up in a byte comparison.
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Dividing by w - 1 makes the last column reach exactly 255: for w = 7 red runs 0, 42,
            // 85, 127, 170, 212, 255. Both w and h must therefore be at least 2, or a divisor
            // becomes zero.
            px.push_back(static_cast<uint8_t>(x * 255 / (w - 1)));
            px.push_back(static_cast<uint8_t>(y * 255 / (h - 1)));
            px.push_back(static_cast<uint8_t>((x + y) * 255 / (w + h - 2)));
            // The modulo wraps alpha so that it jumps between neighbours. In a 7x5 picture pixel
            // (2,2) gets 74 + 182 = 256, which wraps to 0 while its colour is 85, 127, 102: a
            // clear pixel whose hidden colour must survive.
            px.push_back(opaque ? 255 : static_cast<uint8_t>((x * 37 + y * 91) % 256));
        }
    return px;
}

// Copying into a vector lets EXPECT_EQ compare the length along with the bytes. The braces select
// the range constructor, since pointers cannot be uint8_t elements.
std::vector<uint8_t> pixelsOf(const hx::Image& img) { return {img.pixels(), img.pixels() + img.dataSize()}; }

void setPixels(hx::Image& img, const std::vector<uint8_t>& px, int w, int h) {
    // A failed ASSERT returns from this helper only, so the calling test still runs on. ASSERT
    // also requires the function to return void.
    ASSERT_TRUE(img.loadFromRGBA(px.data(), w, h));
}

TEST(ImagePng, RoundTripKeepsStraightAlphaExactly) {
    TempDir dir;
    const auto px = pattern(7, 5);
    hx::Image src;
    ASSERT_TRUE(src.loadFromRGBA(px.data(), 7, 5));
    EXPECT_TRUE(src.hasAlpha());

    hx::Image fromMemory;
    // Alpha is kept only because isToRGB is switched off here; encode drops it by default.
    ASSERT_TRUE(fromMemory.loadFromMemory(src.encode(hx::ImageFormat::PNG, {.isToRGB = false})));
    EXPECT_EQ(pixelsOf(fromMemory), px);
    EXPECT_TRUE(fromMemory.hasAlpha());

    // The capital extension also checks that saving picks the format without regard to case, and
    // the false keeps alpha as in the in-memory trip above.
    ASSERT_TRUE(src.saveToFile(dir.path() + "a.PNG", false));
    hx::Image fromFile;
    ASSERT_TRUE(fromFile.loadFromFile(dir.path() + "a.PNG"));
    EXPECT_EQ(fromFile.width(), 7);
    EXPECT_EQ(fromFile.height(), 5);
    EXPECT_EQ(pixelsOf(fromFile), px);
}

TEST(ImagePng, ToRgbDropsAlphaAndKeepsColour) {
    const auto px = pattern(6, 4);
    hx::Image src;
    ASSERT_TRUE(src.loadFromRGBA(px.data(), 6, 4));
    hx::Image back;
    ASSERT_TRUE(back.loadFromMemory(src.encode(hx::ImageFormat::PNG)));  // isToRGB defaults to true
    EXPECT_FALSE(back.hasAlpha());
    // Dropping alpha means writing 255 and leaving the stored colour as it was, with no blending
    // against a background. Every fourth byte is alpha, so i % 4 == 3 picks it out.
    for (size_t i = 0; i < px.size(); ++i) ASSERT_EQ(back.pixels()[i], i % 4 == 3 ? 255 : px[i]) << "byte " << i;
}

// A 2x1 paletted PNG whose tRNS chunk makes entry 0 clear and entry 1 half
// transparent, written by hand (our encoder never writes palettes).
std::vector<uint8_t> palettePngWithTransparency() {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Appends one PNG chunk: big-endian data length, four type letters, data, then the CRC. The
    // data is taken by value because the type letters are put in front of it.
    const auto chunk = [&png](const char* type, std::vector<uint8_t> data) {
        const uint32_t n = static_cast<uint32_t>(data.size());
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(n >> shift));
        // The length was taken before this insert, so it leaves out the type, while the CRC below
        // must cover type and data together.
        data.insert(data.begin(), type, type + 4);
        const uLong crc = crc32(0, data.data(), static_cast<uInt>(data.size()));
        png.insert(png.end(), data.begin(), data.end());
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(crc >> shift));
    };
    const uint8_t rows[] = {0, 0, 1};  // filter "none", then indices 0 and 1
    std::vector<uint8_t> idat(64);
    // compress reads this as the room available and overwrites it with the bytes used, hence the
    // resize afterwards. Three input bytes fit easily in 64.
    uLongf idatSize = idat.size();
    compress(idat.data(), &idatSize, rows, sizeof rows);
    idat.resize(idatSize);
    chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 1, 8, 3, 0, 0, 0});  // 2x1, 8 bits, palette
    chunk("PLTE", {10, 20, 30, 200, 100, 50});
    // One alpha byte per palette entry, in palette order. The chunk has to come after PLTE and
    // before IDAT.
    chunk("tRNS", {0, 128});
    chunk("IDAT", idat);
    chunk("IEND", {});
    return png;
}

TEST(ImagePng, PaletteTransparencyBecomesStraightAlpha) {
    hx::Image img;
    ASSERT_TRUE(img.loadFromMemory(palettePngWithTransparency()));
    EXPECT_TRUE(img.hasAlpha());
    // The clear pixel must still carry its palette colour 10, 20, 30, and alpha 128 must not have
    // been multiplied into 200, 100, 50.
    EXPECT_EQ(pixelsOf(img), (std::vector<uint8_t>{10, 20, 30, 0, 200, 100, 50, 128}));
}

TEST(ImageJpeg, RoundTripIsCloseAndOpaque) {
    TempDir dir;
    const int w = 32, h = 24;
    const auto px = pattern(w, h);  // the alpha must not leak into the colour
    hx::Image src;
    setPixels(src, px, w, h);
    // Both spellings of the extension are tried, one of them in capitals.
    for (const std::string name : {"a.jpg", "b.JPEG"}) {
        ASSERT_TRUE(src.saveToFile(dir.path() + name, false)) << name;  // JPEG drops alpha regardless
        hx::Image back;
        ASSERT_TRUE(back.loadFromFile(dir.path() + name));
        ASSERT_EQ(back.width(), w);
        ASSERT_EQ(back.height(), h);
        EXPECT_FALSE(back.hasAlpha());
        long total = 0;
        int worst = 0;
        for (size_t i = 0; i < px.size(); ++i) {
            if (i % 4 == 3) {
                ASSERT_EQ(back.pixels()[i], 255);
                continue;
            }
            // The two bytes are promoted to int before the subtraction, so a negative difference
            // does not wrap.
            const int d = std::abs(back.pixels()[i] - px[i]);
            total += d;
            worst = std::max(worst, d);
        }
        // The mean runs over 32 * 24 * 3 = 2304 colour samples and catches an overall shift, while
        // the limit on the worst sample catches a single bad spot that the mean would hide.
        EXPECT_LT(static_cast<double>(total) / (w * h * 3), 4.0) << name;
        EXPECT_LT(worst, 40) << name;
    }
}

TEST(ImageLoad, BrokenBytesFailCleanlyAndLeaveTheImageAlone) {
    const auto px = pattern(8, 8, true);
    hx::Image good;
    setPixels(good, px, 8, 8);
    const std::vector<uint8_t> png = good.encode(hx::ImageFormat::PNG);
    const std::vector<uint8_t> jpeg = good.encode(hx::ImageFormat::JPEG);
    // The slices and the loop below rely on these sizes: they reach up to byte 45, and size() - 12
    // is unsigned and must not wrap.
    ASSERT_GT(png.size(), 60u);
    ASSERT_GT(jpeg.size(), 60u);

    std::vector<uint8_t> damagedPng = png;
    // The last 12 bytes are the IEND chunk (length, type and CRC, no data) and stay whole, so the
    // failure comes from the picture data and not from a missing end.
    for (size_t i = 45; i < damagedPng.size() - 12; ++i) damagedPng[i] ^= 0x5A;  // inside IDAT: CRC and inflate fail
    // The first 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 length, 4 type, 13
    // data, 4 CRC. The width is at offset 16, big-endian, and 0x000186A0 is 100000.
    std::vector<uint8_t> hugePng(png.begin(), png.begin() + 33);
    hugePng[16] = 0x00, hugePng[17] = 0x01, hugePng[18] = 0x86, hugePng[19] = 0xA0;  // width 100000
    const std::string text = "hello, not a picture";
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x89}},
        {"text", std::vector<uint8_t>(text.begin(), text.end())},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"PNG signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"PNG cut after the header", std::vector<uint8_t>(png.begin(), png.begin() + 40)},
        {"PNG with damaged data", damagedPng},
        {"PNG declaring 100000 pixels across", hugePng},
        {"JPEG start only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
        {"JPEG start then garbage",
         {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x11}},
    };
    for (const auto& c : cases) {
        hx::Image img;
        // The image starts with a known picture, so that a failed load which cleared or half
        // replaced it would be noticed.
        setPixels(img, px, 8, 8);
        // Only one stderr capture can be open at a time, so each one must be closed by
        // GetCapturedStderr before the next begins.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(img.loadFromMemory(c.bytes)) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("hxengine: cannot load image"), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(img.width(), 8) << c.what;
        EXPECT_EQ(pixelsOf(img), px) << c.what;
    }
    hx::Image img;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(img.loadFromFile("/no/such/picture.png"));
    EXPECT_FALSE(img.loadFromMemory(nullptr, 10));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: "), std::string::npos);
    // This image never held a picture, and the failed loads must leave it empty.
    EXPECT_TRUE(img.empty());
}

TEST(ImageRaw, RejectsImpossibleSizes) {
    // Sixteen bytes are exactly a 2x2 picture. The row wider than kMaxSide must be refused before
    // its pixels are read, because the buffer does not hold that many.
    const std::vector<uint8_t> px(16, 7);
    const struct {
        const uint8_t* data;
        int w, h;
    } cases[] = {{nullptr, 2, 2}, {px.data(), 0, 2}, {px.data(), 2, -1}, {px.data(), hx::Image::kMaxSide + 1, 1}};
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        hx::Image img;
        EXPECT_FALSE(img.loadFromRGBA(c.data, c.w, c.h)) << c.w << "x" << c.h;
        EXPECT_TRUE(img.empty());
    }
    // The text is not checked, but the call is needed to end the capture.
    testing::internal::GetCapturedStderr();
}

TEST(ImageSave, RefusesEmptyImagesUnknownExtensionsAndMissingFolders) {
    TempDir dir;
    hx::Image empty;
    hx::Image one;
    setPixels(one, pattern(2, 2), 2, 2);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(empty.saveToFile(dir.path() + "e.png"));
    EXPECT_FALSE(one.saveToFile(dir.path() + "x.bmp"));
    EXPECT_FALSE(one.saveToFile(dir.path() + "x"));
    EXPECT_FALSE(one.saveToFile(dir.path() + "missing/x.png"));
    EXPECT_TRUE(empty.encode(hx::ImageFormat::PNG).empty());
    testing::internal::GetCapturedStderr();
    // None of the refused saves may leave a partial file behind or create the missing folder.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(ImageFormats, ByExtensionAndBySignature) {
    // Only what follows the last dot of the last path component counts, in any case: "a.png.bak"
    // is not a PNG, a dot in a folder name does not help, and "png" without a dot is no extension.
    const struct {
        const char* path;
        hx::ImageFormat format;
    } cases[] = {
        {"a.png", hx::ImageFormat::PNG},         {"dir/A.PnG", hx::ImageFormat::PNG},
        {"a.jpg", hx::ImageFormat::JPEG},        {"a.JPEG", hx::ImageFormat::JPEG},
        {"a.png.bak", hx::ImageFormat::Unknown}, {"dir.png/file", hx::ImageFormat::Unknown},
        {"png", hx::ImageFormat::Unknown},       {"", hx::ImageFormat::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(hx::Image::formatForPath(c.path), c.format) << c.path;
    const uint8_t jpegStart[] = {0xFF, 0xD8, 0xFF};
    EXPECT_EQ(hx::Image::detectFormat(jpegStart, 3), hx::ImageFormat::JPEG);
    // Two matching bytes are not enough; the given length decides, though the third byte is there.
    EXPECT_EQ(hx::Image::detectFormat(jpegStart, 2), hx::ImageFormat::Unknown);
}

TEST(ImagePixels, FlipVerticalReversesTheRows) {
    // Heights of both parities: one row must stay put, and with three rows the middle one keeps
    // its place.
    for (int h : {1, 2, 3, 4}) {
        std::vector<uint8_t> px;
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < 8; ++i) px.push_back(static_cast<uint8_t>(y * 10 + i));  // 2 pixels per row
        hx::Image img;
        setPixels(img, px, 2, h);
        img.flipVertical();
        // Row y must now hold source row h - 1 - y. With h = 3, row 0 is compared with bytes 16 to
        // 23, which hold 20 to 27.
        for (int y = 0; y < h; ++y)
            EXPECT_TRUE(std::equal(px.begin() + (h - 1 - y) * 8, px.begin() + (h - y) * 8, img.pixels() + y * 8))
                << "height " << h << " row " << y;
        img.flipVertical();
        EXPECT_EQ(pixelsOf(img), px);
    }
}

TEST(ImagePixels, CreateIsAutoreleased) {
    hx::Image* img = hx::Image::create();
    EXPECT_TRUE(img->empty());
    EXPECT_TRUE(hx::AutoreleasePool::current().contains(img));
    // The plain pointer is not used past this point, as the pool may hold the last reference.
    hx::AutoreleasePool::current().drain();
}

}  // namespace
