// qvwidgets/qv_armature.h - frame-by-frame picture animations defined in code,
// played by the engine's armature package.
//
// QVArmatureInfo describes an armature: named animations, each a list of
// picture names shown one after another over a number of frames (at 60 frames
// per second), with optional named events on given frames. QVArmature::addInfo
// turns an info into an armature JSON document (written with
// QVSimpleJsoWriter), registers it with hx::ArmatureDataManager under a
// generated name "__001_qv_armatureinfo", "__002_qv_armatureinfo", ... and
// QVArmatureInfo::createArmuatue builds the node and starts its first
// animation (animations are indexed in byte-wise name order).
//
// Equal infos (see compare: the loop flag takes no part) share one generated
// name and one document, converted once per process; a later equal info with
// another loop flag plays with the first one's flag. Picture, armature and
// animation names are GBK; they are written into the document (the engine
// boundary) as UTF-8. Picture sizes and sheets come from the sprite-sheet
// records (qv_gateGetSizeOfPng1, qv_gateGetPlistForPng1).
//
//   QVArmatureInfo info("man");
//   info.addAnimationWithFrameCount("aim", "man-%02d.png1", 1, 4, 30);  // 4 pictures over 30 frames
//   info.addFrameEventByImageIndex("aim", "fire", 2);                   // frame 15
//   QVArmature* man = info.createArmuatue();                           // at qv_vsAt(0.5, 0.5), playing "aim"
//
// Dependencies: engine (armature, armature_data), qvframework (sprite_sheet,
// geometry), json_writer.h, touchable.h. Lifetime: the registries and the
// registered documents live for the whole process; the node is autoreleased.
// Main thread only.
#pragma once

#include <map>     // Required for: events by frame, animations by name
#include <string>  // Required for: names
#include <vector>  // Required for: picture lists, key frames

#include "engine/armature.h"      // Required for: hx::Armature (the base)
#include "qvwidgets/touchable.h"  // Required for: QVTouchable, QVDebugHintSlot

class QVArmature;

// [SECTION] Animation description

// One key frame of an animation's single bone, as written into the document.
struct QVArmatureKeyFrame {
    int frame = 0;      // "fi": the frame from which it shows
    int display = 0;    // "dI": index into the animation's sorted distinct pictures (-1: nothing)
    std::string event;  // "evt"; empty: none
};

struct QVArmatureAnimationInfo {
    std::vector<std::string> pictures;  // display order, repetitions allowed
    std::map<int, std::string> events;  // frame index -> event name
    int frameCount = 0;                 // duration in frames
    int index = 0;                      // how many animations the owning info held when this one was added
    bool loop = true;

    static int compare(const QVArmatureAnimationInfo& a, const QVArmatureAnimationInfo& b);  // -1/0/1: frame count, index, pictures (shorter first), events (fewer first); loop ignored
    std::vector<std::string> getPictureSet() const;  // distinct pictures, byte-wise order (the display list)
    std::vector<QVArmatureKeyFrame> getKeyFrames() const;  // increasing frame: one per picture position (first wins), plus events
};

// [SECTION] Armature description

struct QVArmatureInfo {
    std::map<std::string, QVArmatureAnimationInfo> animations;  // by name, byte-wise
    std::string name;                                           // the armature name
    int frameRate = 60;                                         // nothing changes it

    explicit QVArmatureInfo(const std::string& armatureName);
    static int compare(const QVArmatureInfo& a, const QVArmatureInfo& b);  // -1/0/1: name, frame rate, animation count, animations pairwise (name, then content)
    bool operator<(const QVArmatureInfo& other) const { return compare(*this, other) < 0; }

    void addAnimationWithFrameCount(const std::string& anim, const std::vector<std::string>& pictures, int frames);  // ignored when anim exists
    void addAnimationWithTime(const std::string& anim, const std::vector<std::string>& pictures, float seconds);  // frames = int(seconds * rate + 0.5)
    void addAnimationWithFrameCount(const std::string& anim, const char* format, int from, int to,
                                    int frames);  // pictures format(from) .. format(to), counting up or down (200-byte names)
    void addAnimationWithTime(const std::string& anim, const char* format, int from, int to, float seconds);  // the same with seconds
    void setLoop(const std::string& anim, bool loop);  // unknown anim: nothing
    void addFrameEventByFrameIndex(const std::string& anim, const std::string& event, int frame);  // the first event on a frame stays; unknown anim: nothing
    void addFrameEventByTime(const std::string& anim, const std::string& event, float seconds);  // frame = int(seconds * rate + 0.5)
    void addFrameEventByImageIndex(const std::string& anim, const std::string& event, int picture);  // frame = picture * frames / pictures (integer); no pictures: nothing
    void addFrameEventByImageName(const std::string& anim, const std::string& event, const std::string& picture);  // first picture of that name; none: nothing

    QVArmature* createArmuatue();  // addInfo, then a new autoreleased QVArmature at qv_vsAt(0.5, 0.5) playing animation 0
};

// [SECTION] The armature node

class QVArmature : public hx::Armature, public QVTouchable<QVArmature> {
public:
    QVArmature();                                     // no armature yet: call initQV, then autorelease
    static void addInfo(const QVArmatureInfo& info);  // converts (once) and registers the info's document
    static const std::string& getGeneratedName(const QVArmatureInfo& info);  // looks up or makes "__%03d_qv_armatureinfo"
    static const std::string& getGeneratedData(const QVArmatureInfo& info);  // looks up or builds the JSON text
    static std::string buildJson(const QVArmatureInfo& info);  // the document, freshly written (no registry)

    bool initQV(const std::string& armatureName);  // the engine armature of that (GBK) name; false when none is loaded (stays empty)
    void play(int index);              // movement `index` (0-based, name order) with its own duration and loop
    void assignStackLevel(int level);  // debug hint ("QVArmature"); level < 0 removes it
    QVDebugHintSlot& debugHint() { return hint_; }  // none in this build
    void visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) override;  // plain traversal inside the hint's hooks

protected:
    ~QVArmature() override;

private:
    QVDebugHintSlot hint_;
};
