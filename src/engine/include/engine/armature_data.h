// engine/armature_data.h - armature documents: bones, displays and movements.
//
// An armature document is JSON text (UTF-8) with, at the top level:
//   "content_scale"    number, optional (1; kept, not applied)
//   "armature_data"    [{ "name", "bone_data": [{ "name", "parent", "dI", "x", "y", "z",
//                         "display_data": [{ "name", "displayType" }] }] }]
//   "animation_data"   [{ "name", "mov_data": [{ "name", "dr", "lp", "sc",
//                         "mov_bone_data": [{ "name", "frame_data": [{ "dI", "fi", "evt"? }] }] }] }]
//   "texture_data"     [{ "name", "width", "height", "pX", "pY", "plistFile" }]  (optional)
//   "config_file_path" ["sheet.plist", ...]  sprite sheets of the pictures (optional)
//   "config_png_path"  ["picture.png", ...]  (optional, informative)
// A display names a picture of the sprite-frame cache. A movement lasts "dr"
// frames played at "sc" x 60 frames per second, loops when "lp"; a bone's key
// frame shows display "dI" (-1: nothing) from frame "fi" until the next key
// frame and may name a frame event "evt". Other keys are ignored.
//
// ArmatureDataManager (one per process) keeps what the documents held:
// armatures and their animations by armature name, documents by the name
// they were added under. A document is taken whole or not at all: a broken
// one is refused with a message on stderr ("hxengine: ...") and leaves the
// manager as it was.
//
//   auto& m = hx::ArmatureDataManager::instance();
//   if (m.addArmatureFileInfo("__001_qv_armatureinfo", jsonText, true)) hx::Armature::create("hero");
//
// Dependencies: types, texture_cache (sheet loading), nlohmann-json (inside
// the .cpp). Lifetime: data stays until removed or cleared. Main thread only.
#pragma once

#include <map>     // Required for: std::map (data by name)
#include <memory>  // Required for: std::shared_ptr (documents keep their address as the list grows)
#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector

#include "engine/types.h"  // Required for: Vec2

namespace hx {

struct ArmatureDisplayData {
    std::string name;     // picture name in the sprite-frame cache
    int displayType = 0;  // 0: a picture (the only kind drawn)
};

struct ArmatureBoneData {
    std::string name;
    std::string parent;    // informative: bones are placed in the armature's space
    int displayIndex = 0;  // shown before any movement plays ("dI"; -1 or out of range: the first display)
    Vec2 position;         // points in the armature's space
    int z = 0;             // drawing order among the bones
    std::vector<ArmatureDisplayData> displays;
};

struct ArmatureData {
    std::string name;
    std::vector<ArmatureBoneData> bones;  // document order
};

struct MovementFrameData {
    int frameIndex = 0;    // "fi", the frame from which this key frame holds
    int displayIndex = 0;  // "dI"; -1 (or out of range) shows nothing
    std::string event;     // "evt", empty when none
};

struct MovementBoneData {
    std::string name;                       // the bone it animates
    std::vector<MovementFrameData> frames;  // sorted by frameIndex, no two equal
};

struct MovementData {
    std::string name;
    int duration = 0;      // "dr", frames
    bool loop = true;      // "lp"
    float speedScale = 1;  // "sc": frames per second = speedScale * 60
    std::vector<MovementBoneData> bones;
    const MovementBoneData* findBone(const std::string& bone) const;  // null when this movement leaves the bone out
};

struct AnimationData {
    std::string name;                     // the armature it belongs to
    std::vector<MovementData> movements;  // document order: the index playWithIndex uses
    const MovementData* findMovement(const std::string& movement) const;  // null when unknown
    int indexOf(const std::string& movement) const;                       // -1 when unknown
};

struct ArmatureTextureData {
    std::string name;
    float width = 0, height = 0;  // points
    Vec2 pivot{0.5f, 0.5f};       // "pX", "pY": the display's anchor point
    std::string plistFile;
};

struct ArmatureDocument {
    float contentScale = 1;  // as the document says; positions are not scaled by it
    std::vector<ArmatureData> armatures;
    std::vector<AnimationData> animations;
    std::vector<ArmatureTextureData> textures;
    std::vector<std::string> configFiles;  // sprite sheets
    std::vector<std::string> configPngs;
};

// Reads a document; false (and the reason in *error) when the text is not a
// document as described above.
bool parseArmatureDocument(const std::string& jsonText, ArmatureDocument& out, std::string* error);

class ArmatureDataManager {
public:
    static ArmatureDataManager& instance();

    bool addArmatureFileInfo(const std::string& name, const std::string& jsonText, bool autoLoadSheets);  // true when taken (or name already loaded: kept as it was); false and a message for a broken document; a sheet that fails to load only gives a message
    bool isLoaded(const std::string& name) const;  // a document was added under that name
    const ArmatureData* getArmatureData(const std::string& armature) const;  // by armature name (the last document added wins); null when unknown; valid until removed
    const AnimationData* getAnimationData(const std::string& armature) const;  // the movements of that armature; null when none
    const ArmatureTextureData* getTextureData(const std::string& picture) const;  // null when no document describes it
    void removeArmatureFileInfo(const std::string& name);  // forgets the document; armatures built from it keep their own copy
    void clear();                                          // forgets everything (tests)

private:
    struct Entry {
        std::string name;
        std::shared_ptr<const ArmatureDocument> doc;
    };
    void reindex();
    std::vector<Entry> documents_;  // in the order they were added
    std::map<std::string, const ArmatureData*> armatures_;
    std::map<std::string, const AnimationData*> animations_;
    std::map<std::string, const ArmatureTextureData*> textures_;
};

}  // namespace hx
