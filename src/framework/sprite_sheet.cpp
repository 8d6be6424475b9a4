// The sprite-sheet reader: picture records, parsed and compiled sheets, the
// two sprite frames of every sheet frame, and the start-up registration.

#include "qvframework/sprite_sheet.h"

#if defined(__GLIBC__)
#include <malloc.h>  // Required for: malloc_trim (the purged sheets' pages go back to the system)
#endif

#include <cmath>          // Required for: std::abs (format 0 original sizes)
#include <cstdint>        // Required for: int64_t (memory sum)
#include <unordered_map>  // Required for: the three record maps
#include <unordered_set>  // Required for: the parsed and compiled sets

#include "engine/file_utils.h"     // Required for: FileUtils::fullPathForFilename (the sheet's file)
#include "engine/plist.h"          // Required for: Plist::readFile and the geometry strings
#include "engine/texture_cache.h"  // Required for: TextureCache, SpriteFrameCache
#include "engine/value.h"          // Required for: ValueMap, valueAt
#include "qvcore/files.h"          // Required for: qv_fileEnumResource, qv_fileIsSuffix
#include "qvcore/log.h"            // Required for: qv_msgBox (a missing size)
#include "qvcore/text.h"           // Required for: qv_gbkToUtf8, qv_utf8ToGbk

namespace {

constexpr char kNoSizeTitle[] = "\xd5\xd2\xb2\xbb\xb5\xbd\xb4\xf3\xd0\xa1";  // 找不到大小

// Process-wide: records are written once and never removed, so references
// into the maps (node-based) stay valid.
struct Gate {
    std::unordered_map<std::string, std::string> plists;
    std::unordered_map<std::string, hx::Size> sizes;
    std::unordered_map<std::string, hx::Vec2> positions;
    std::unordered_set<std::string> parsed;
    std::unordered_map<std::string, std::string> compiled;  // sheet -> its texture (UTF-8), for the purge
};

Gate& gate() {
    static Gate g;
    return g;
}

struct FrameGeometry {
    hx::Rect rect;    // in the texture, upright size (pixels)
    hx::Vec2 offset;  // trimmed centre - untrimmed centre
    hx::Size source;  // untrimmed size
    bool rotated = false;
};

// The frame keys of the sheet's format; false for a format this reader skips.
bool readGeometry(const hx::ValueMap& f, int format, FrameGeometry& g) {
    using hx::valueAt;
    if (format == 0) {
        g.rect = {valueAt(f, "x").asFloat(), valueAt(f, "y").asFloat(), valueAt(f, "width").asFloat(),
                  valueAt(f, "height").asFloat()};
        g.offset = {valueAt(f, "offsetX").asFloat(), valueAt(f, "offsetY").asFloat()};
        g.source = {static_cast<float>(std::abs(valueAt(f, "originalWidth").asInt())),
                    static_cast<float>(std::abs(valueAt(f, "originalHeight").asInt()))};
        return true;
    }
    if (format != 1 && format != 2) return false;
    g.rect = hx::Plist::rectFromString(valueAt(f, "frame").asString());
    g.offset = hx::Plist::pointFromString(valueAt(f, "offset").asString());
    g.source = hx::Plist::sizeFromString(valueAt(f, "sourceSize").asString());
    g.rotated = format == 2 && valueAt(f, "rotated").asBool();
    return true;
}

void recordGeometry(const std::string& name, const FrameGeometry& g) {
    const std::string trimmed = name + "1";
    qv_gateAddSizeRecordOfPng1(name, g.source);
    qv_gateAddSizeRecordOfPng1(trimmed, g.rect.size);
    const hx::Vec2 centre(g.source.width * 0.5f, g.source.height * 0.5f);
    qv_gateAddPositionRecordOfPng1(name, centre);
    qv_gateAddPositionRecordOfPng1(trimmed, centre + g.offset);
}

// N: the usual frame; N1: the same rectangle as a picture of its own.
void registerFrames(hx::Texture2D* texture, const std::string& utf8Name, const FrameGeometry& g) {
    auto& cache = hx::SpriteFrameCache::instance();
    cache.addSpriteFrame(hx::SpriteFrame::create(texture, g.rect, g.rotated, g.offset, g.source), utf8Name);
    cache.addSpriteFrame(hx::SpriteFrame::create(texture, g.rect, g.rotated, {}, g.rect.size), utf8Name + "1");
}

hx::ValueMap readSheet(const std::string& plist) {
    const std::string path = hx::FileUtils::instance().fullPathForFilename(qv_gbkToUtf8(plist));
    return path.empty() ? hx::ValueMap{} : hx::Plist::readFile(path);
}

int formatOf(const hx::ValueMap& sheet) {
    return hx::valueAt(hx::valueAt(sheet, "metadata").asValueMap(), "format").asInt();
}

// The part shared by parsing and compiling; false when the sheet has no frames.
bool readFrames(const std::string& plist, const hx::ValueMap& sheet, hx::Texture2D* texture) {
    const hx::Value& frames = hx::valueAt(sheet, "frames");
    if (frames.type() != hx::Value::Type::Map) return false;
    const int format = formatOf(sheet);
    const auto& cache = hx::SpriteFrameCache::instance();
    for (const auto& [utf8Name, frame] : frames.asValueMap()) {
        const std::string name = qv_utf8ToGbk(utf8Name);
        qv_gateAddPlistRecordOfPng1(name, plist);
        qv_gateAddPlistRecordOfPng1(name + "1", plist);
        if (cache.getSpriteFrameByName(utf8Name) && cache.getSpriteFrameByName(utf8Name + "1")) continue;
        FrameGeometry g;
        if (!readGeometry(frame.asValueMap(), format, g)) continue;
        recordGeometry(name, g);
        if (texture) registerFrames(texture, utf8Name, g);
    }
    return true;
}

// The sheet's texture (UTF-8, relative to the resource root): the metadata's
// "textureFileName" beside the plist, else the plist's name ending in "png";
// "" when there is none. An absolute texture name is refused: sheets are data.
std::string textureOf(const std::string& plist, const hx::ValueMap& sheet) {
    const std::string named = hx::valueAt(hx::valueAt(sheet, "metadata").asValueMap(), "textureFileName").asString();
    const std::string utf8Plist = qv_gbkToUtf8(plist);
    if (!named.empty()) {
        if (hx::FileUtils::isAbsolutePath(named)) return {};
        const size_t slash = utf8Plist.find_last_of('/');
        return (slash == std::string::npos ? std::string() : utf8Plist.substr(0, slash + 1)) + named;
    }
    const size_t dot = utf8Plist.find_last_of('.');
    return dot == std::string::npos ? std::string() : utf8Plist.substr(0, dot + 1) + "png";
}

[[maybe_unused]] int64_t textureBytes(const hx::Texture2D& t) {
    const int64_t bitsPerPixel = t.pixelFormat() == hx::PixelFormat::RGBA4444 ? 16 : 32;
    return static_cast<int64_t>(t.pixelsWide()) * t.pixelsHigh() * bitsPerPixel / 8;
}

// The texture cache lists its textures once it offers textures() (the map
// from key to texture); until then the usage reads 0.
template <class Cache>
concept ListsTextures = requires(const Cache& c) {
    c.textures();
};

template <class Cache>
float memoryUsageOf([[maybe_unused]] const Cache& cache) {
    if constexpr (ListsTextures<Cache>) {
        int64_t bytes = 0;
        for (const auto& entry : cache.textures()) bytes += textureBytes(*entry.second);
        return static_cast<float>(bytes) * (1.0f / 1024.0f) * (1.0f / 1024.0f);
    } else {
        return 0.0f;
    }
}

}  // namespace

// [SECTION] Start-up
void qv_gateInstallSheetLoader() {
    hx::SpriteFrameCache::instance().setSheetLoader(
        [](const std::string& plist) { return qv_gateCompilePlist(qv_utf8ToGbk(plist)); });
}

void qv_gateRegisterResourceSheets() {
    qv_fileEnumResource([](const std::string& name) {
        if (qv_fileIsSuffix(name, ".plist")) qv_gateParsePlist(name);
        else if (qv_fileIsSuffix(name, ".png") && name.find("._") == std::string::npos)
            qv_gateAddPlistRecordOfPng1(name, QV_GATE_LOOSE_FILE);
        return false;  // the whole list
    });
}

// [SECTION] Reading sheets
void qv_gateParsePlist(const std::string& plist) {
    if (gate().parsed.count(plist)) return;
    if (readFrames(plist, readSheet(plist), nullptr)) gate().parsed.insert(plist);
}

bool qv_gateCompilePlist(const std::string& plist) {
    qv_gateParsePlist(plist);
    if (gate().compiled.count(plist)) return true;
    const hx::ValueMap sheet = readSheet(plist);
    const std::string texturePath = textureOf(plist, sheet);
    if (texturePath.empty()) return false;
    hx::Texture2D* texture = hx::TextureCache::instance().addImage(texturePath);
    if (!texture || !readFrames(plist, sheet, texture)) return false;
    gate().compiled.emplace(plist, texturePath);
    return true;
}

bool qv_gateCompilePlist(const std::string& plist, const std::string& /*texture*/) {
    return qv_gateCompilePlist(plist);
}

void qv_gateCompilePlistForPng1(const std::string& picture) {
    const std::string& plist = qv_gateGetPlistForPng1(picture);
    if (plist != QV_GATE_LOOSE_FILE) qv_gateCompilePlist(plist);
}

// A sheet whose texture went is compiled again on its next use; a sheet still
// shown keeps its texture and frames, and stays compiled.
void qv_gatePurgeCachedData() {
    hx::SpriteFrameCache::instance().removeUnusedSpriteFrames();
    hx::TextureCache& textures = hx::TextureCache::instance();
    textures.removeUnusedTextures();
    std::erase_if(gate().compiled, [&textures](const auto& sheet) { return !textures.getTextureForKey(sheet.second); });
#if defined(__GLIBC__)
    malloc_trim(0);  // a freed sheet may lie amid the heap, where glibc would keep its pages
#endif
}

float qv_gateGetMemoryUsage() { return memoryUsageOf(hx::TextureCache::instance()); }

// [SECTION] Picture records
const std::string& qv_gateGetPlistForPng1(const std::string& picture) {
    static const std::string none;
    const auto it = gate().plists.find(picture);
    return it == gate().plists.end() ? none : it->second;
}

const hx::Size& qv_gateGetSizeOfPng1(const std::string& picture) {
    static const hx::Size none;
    const auto it = gate().sizes.find(picture);
    if (it != gate().sizes.end()) return it->second;
    qv_msgBox(kNoSizeTitle, "png1=%s", picture.c_str());
    return none;
}

const hx::Vec2& qv_positionOfPng1InPack(const std::string& picture) {
    static const hx::Vec2 none;
    const auto it = gate().positions.find(picture);
    return it == gate().positions.end() ? none : it->second;
}

void qv_gateAddPlistRecordOfPng1(const std::string& picture, const std::string& plist) {
    gate().plists.emplace(picture, plist);
}

void qv_gateAddSizeRecordOfPng1(const std::string& picture, const hx::Size& size) {
    gate().sizes.emplace(picture, size);
}

void qv_gateAddPositionRecordOfPng1(const std::string& picture, const hx::Vec2& point) {
    gate().positions.emplace(picture, point);
}
