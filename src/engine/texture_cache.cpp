/*
 * Keeps textures by path or key and sprite frames by name, so that repeated requests share one
 * object. Loading a sheet reads its plist, gets the texture through TextureCache and registers a
 * SpriteFrame for each entry. Both caches hold references to what they store, and the removal of
 * unused items compares reference counts with the references the caches account for. Frames hold
 * their texture, so unused frames must be removed before the textures they keep alive can go.
 */
#include "engine/texture_cache.h"

#include <cmath>
#include <vector>

#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine/plist.h"
#include "engine/value.h"
#include "path_util.h"
#include "engine_log.h"

namespace hx {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    // The full path is the key, so different names for one file share a texture. An unresolved
    // name can still find a texture stored under that very key.
    const std::string key = path.empty() ? file : path;
    if (Texture2D* t = getTextureForKey(key)) return t;
    Image image;
    if (path.empty() || !image.loadFromFile(path)) {
        engineLog("no picture '%s'", file.c_str());
        return nullptr;
    }
    Texture2D* t = addImage(image, key);
    if (t) t->setPath(path);
    return t;
}

// Does not look for an existing entry: a texture already under this key is replaced, and whoever
// else holds the old one keeps it.
Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    Texture2D* t = Texture2D::createWithImage(image);
    if (t) textures_[key] = t;
    return t;
}

// Tries the key as given first, then the full path it resolves to, so both custom keys and file
// names work.
Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        const std::string path = FileUtils::instance().fullPathForFilename(key);
        it = path.empty() ? textures_.end() : textures_.find(path);
    }
    return it == textures_.end() ? nullptr : it->second.get();
}

// Removes the first entry that holds the texture. Only the cache's reference goes; sprites using
// it are not affected.
void TextureCache::removeTexture(Texture2D* t) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second.get() == t) {
            textures_.erase(it);
            return;
        }
}

// Takes the exact stored key; unlike getTextureForKey it does not resolve a file name.
void TextureCache::removeTextureForKey(const std::string& key) { textures_.erase(key); }

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the cache's own reference, so nobody else holds the texture.
    std::erase_if(textures_, [](const auto& kv) { return kv.second->referenceCount() == 1; });
}

void TextureCache::removeAllTextures() { textures_.clear(); }

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

// A sheet is remembered only after it loads, so a failed one is tried again at the next call. A
// loader_ that is set takes the place of loadSheet.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (sheets_.count(plist)) return true;
    const bool ok = loader_ ? loader_(plist) : loadSheet(plist);
    if (ok) sheets_.insert(plist);
    return ok;
}

namespace {

// The texture beside the sheet: metadata.textureFileName, else the sheet's
// name with ".png"; "" when the file name would leave the sheet's folder.
std::string textureOf(const std::string& plist, const ValueMap& sheet) {
    const std::string tex = valueAt(valueAt(sheet, "metadata").asValueMap(), "textureFileName").asString();
    // For example, "ui/menu.plist" gives "ui/menu.png".
    if (tex.empty()) return plist.substr(0, plist.find_last_of('.')) + ".png";
    return resolveInside(folderOf(plist), tex);
}

}  // namespace

// The frames and the texture are both checked before anything is registered, so a failure leaves
// the frame cache as it was.
bool SpriteFrameCache::loadSheet(const std::string& plist) {
    const std::string path = FileUtils::instance().fullPathForFilename(plist);
    const ValueMap sheet = path.empty() ? ValueMap{} : Plist::readFile(path);
    const ValueMap& frames = valueAt(sheet, "frames").asValueMap();
    if (frames.empty()) {
        engineLog("sprite sheet '%s' has no frames", plist.c_str());
        return false;
    }
    const std::string texturePath = textureOf(plist, sheet);
    Texture2D* texture = texturePath.empty() ? nullptr : TextureCache::instance().addImage(texturePath);
    if (!texture) {
        engineLog("sprite sheet '%s' has no usable texture", plist.c_str());
        return false;
    }
    // The format decides how each frame is written: 0 uses separate numbers, 1 and 2 use strings,
    // and only 2 can mark a frame as rotated.
    const int format = valueAt(valueAt(sheet, "metadata").asValueMap(), "format").asInt();
    for (const auto& [name, v] : frames) {
        const ValueMap& f = v.asValueMap();
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        if (format == 0) {
            rect = {valueAt(f, "x").asFloat(), valueAt(f, "y").asFloat(), valueAt(f, "width").asFloat(),
                    valueAt(f, "height").asFloat()};
            offset = {valueAt(f, "offsetX").asFloat(), valueAt(f, "offsetY").asFloat()};
            original = {std::abs(static_cast<float>(valueAt(f, "originalWidth").asInt())),
                        std::abs(static_cast<float>(valueAt(f, "originalHeight").asInt()))};
        } else if (format == 1 || format == 2) {
            rect = Plist::rectFromString(valueAt(f, "frame").asString());
            offset = Plist::pointFromString(valueAt(f, "offset").asString());
            original = Plist::sizeFromString(valueAt(f, "sourceSize").asString());
            rotated = format == 2 && valueAt(f, "rotated").asBool();
        } else {
            continue;
        }
        // SpriteFrame::create uses the rectangle's size when neither side of the original size is
        // positive.
        addSpriteFrame(SpriteFrame::create(texture, rect, rotated, offset, original), name);
    }
    return true;
}

// A later frame of the same name replaces the earlier one, also across sheets. Null frames are
// ignored.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    const auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    // Forgetting the sheets lets the next addSpriteFramesWithFile load them again instead of
    // returning early.
    sheets_.clear();
}

// Each cached frame holds one reference to its texture and the texture cache
// one more; any reference beyond those, or a frame held outside this cache,
// means the texture is in use.
void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::unordered_map<const Texture2D*, uint32_t> cacheRefs;
    for (const auto& entry : TextureCache::instance().textures()) cacheRefs[entry.second.get()] = 1;
    std::unordered_set<const Texture2D*> used;
    for (const auto& [name, frame] : frames_) {
        const Texture2D* t = frame->getTexture();
        // A texture no longer in the texture cache starts at 0 here. One that is cached and has
        // three frames reaches 4, so a real count of 5 shows an outside holder.
        ++cacheRefs[t];
        if (frame->referenceCount() > 1) used.insert(t);
    }
    // A frame without a texture leaves a null key in the map, which has no count to ask for.
    for (const auto& [t, refs] : cacheRefs)
        if (t && t->referenceCount() > refs) used.insert(t);
    // Frames stay or go together by texture: one frame in use keeps its whole sheet.
    std::erase_if(frames_, [&used](const auto& entry) { return !used.count(entry.second->getTexture()); });
    // Cleared even where frames stay, so that asking for a sheet again brings back the frames
    // removed here.
    sheets_.clear();
}

}  // namespace hx
