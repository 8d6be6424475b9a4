// engine/texture_cache.h - textures by file, sprite frames by name.
//
// TextureCache loads a picture file once (through FileUtils' search paths)
// and hands out the same texture for every later request of that file.
// SpriteFrameCache keeps named frames; a sprite sheet (plist of format 0, 1
// or 2 with its texture) adds all of its frames at once. Start-up may install
// a sheet loader of its own that replaces the built-in one.
//
//   hx::Texture2D* t = hx::TextureCache::instance().addImage("bg.png");
//   hx::SpriteFrameCache::instance().addSpriteFramesWithFile("ui.plist");
//   auto* s = hx::Sprite::createWithSpriteFrameName("btn.png");
//
// Both hold what they cache until purged (removeUnusedSpriteFrames, then
// removeUnusedTextures: what nothing else holds). Dependencies: texture, image,
// file_utils, plist. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/ref.h"
#include "engine/texture.h"

namespace hx {

class Image;

class TextureCache {
public:
    static TextureCache& instance();
    Texture2D* addImage(const std::string& file);  // cached by full path; null (and a message) when it cannot load
    Texture2D* addImage(const Image& image, const std::string& key);  // cached under key
    Texture2D* getTextureForKey(const std::string& key) const;        // a file name or a key; null when not cached
    void removeTexture(Texture2D* t);
    void removeTextureForKey(const std::string& key);
    void removeUnusedTextures();  // those only the cache holds
    void removeAllTextures();
    size_t count() const { return textures_.size(); }
    const std::unordered_map<std::string, RefPtr<Texture2D>>& textures() const {
        return textures_;
    }  // by key, for memory reports

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

class SpriteFrameCache {
public:
    using SheetLoader = std::function<bool(const std::string& plist)>;

    static SpriteFrameCache& instance();
    bool addSpriteFramesWithFile(const std::string& plist);  // every frame of the sheet; false when it cannot load
    bool loadSheet(const std::string& plist);                // the built-in reader (formats 0, 1, 2)
    void setSheetLoader(SheetLoader loader) { loader_ = std::move(loader); }  // empty: the built-in reader
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;  // null when unknown
    bool isSheetLoaded(const std::string& plist) const { return sheets_.count(plist) != 0; }
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // The frames of every texture that nothing outside the two caches holds,
    // so that removeUnusedTextures() can free it; a texture still shown (or
    // one of its frames still held) keeps every frame, for the pictures of
    // its sheet not yet shown. The loaded-sheet names are forgotten: a sheet
    // asked for again goes through the loader.
    void removeUnusedSpriteFrames();
    size_t count() const { return frames_.size(); }

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_set<std::string> sheets_;
    SheetLoader loader_;
};

}  // namespace hx
