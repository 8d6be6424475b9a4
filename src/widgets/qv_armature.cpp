/*
 * Turns lists of picture names into frame animations that the engine plays as an armature. A
 * QVArmatureInfo gathers animations and events, buildJson writes it out as one JSON document, and
 * addInfo hands that document to the engine's data manager. The node then finds its data by the
 * armature name, so the description has to be registered before initQV runs, which is the order
 * createArmuatue keeps. Documents and generated names are held in two process-wide maps keyed by
 * the whole description, so an equal description reuses both. Names and pictures stay in GBK here
 * and become UTF-8 on their way to the engine.
 */
#include "qvwidgets/qv_armature.h"

#include <cstdint>    // Required for: int64_t (frame products)
#include <algorithm>  // Required for: std::find, std::lower_bound
#include <cstdio>     // Required for: std::snprintf (generated names and picture formats)
#include <iterator>   // Required for: std::prev
#include <set>        // Required for: std::set (distinct pictures and sheets)

#include "engine/armature_data.h"      // Required for: hx::ArmatureDataManager
#include "qvcore/text.h"               // Required for: qv_gbkToUtf8 (names towards the engine)
#include "qvframework/geometry.h"      // Required for: qv_vsAt
#include "qvframework/sprite_sheet.h"  // Required for: qv_gateGetSizeOfPng1, qv_gateGetPlistForPng1
#include "qvwidgets/json_writer.h"     // Required for: QVSimpleJsoWriter

namespace {

// Three-way result built from operator< alone, so the same helper serves ints, sizes and strings.
template <class T>
int cmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Adding 0.5 before the truncating cast rounds a non-negative time to the nearest frame: 0.12 s at
// rate 60 is 7.2 and gives 7, while 0.13 s is 7.8 and gives 8.
int framesOf(float seconds, int rate) { return static_cast<int>(seconds * static_cast<float>(rate) + 0.5f); }

// Both ends are included and the range may run downwards: 3 to 1 gives pictures 3, 2, 1. The
// format must consume exactly one int. A null format gives an empty list.
std::vector<std::string> formatPictures(const char* format, int from, int to) {
    std::vector<std::string> out;
    if (!format) return out;
    const int step = from < to ? 1 : -1;
    // The end test sits after the append, so `to` itself is included and from == to yields one
    // name, whatever the step.
    for (int i = from;; i += step) {
        char buf[200];
        std::snprintf(buf, sizeof buf, format, i);  // cut at 199 bytes, as the framework's formatted printing
        out.emplace_back(buf);
        if (i == to) break;
    }
    return out;
}

}  // namespace

// [SECTION] Comparison

int QVArmatureAnimationInfo::compare(const QVArmatureAnimationInfo& a, const QVArmatureAnimationInfo& b) {
    if (int c = cmp(a.frameCount, b.frameCount)) return c;
    // The index records the order of adding, so the same animations added in another order count
    // as a different description.
    if (int c = cmp(a.index, b.index)) return c;
    // Sizes are settled before elements here and for the events below, so the loops can walk both
    // sides while testing only the end of a.
    if (int c = cmp(a.pictures.size(), b.pictures.size())) return c;
    for (size_t i = 0; i < a.pictures.size(); ++i)
        if (int c = cmp(a.pictures[i], b.pictures[i])) return c;
    if (int c = cmp(a.events.size(), b.events.size())) return c;
    for (auto ia = a.events.begin(), ib = b.events.begin(); ia != a.events.end(); ++ia, ++ib) {
        if (int c = cmp(ia->first, ib->first)) return c;
        if (int c = cmp(ia->second, ib->second)) return c;
    }
    return 0;  // the loop flag takes no part
}

int QVArmatureInfo::compare(const QVArmatureInfo& a, const QVArmatureInfo& b) {
    if (int c = cmp(a.name, b.name)) return c;
    if (int c = cmp(a.frameRate, b.frameRate)) return c;
    if (int c = cmp(a.animations.size(), b.animations.size())) return c;
    // The sizes are equal by now, so ib stays valid for as long as ia does.
    for (auto ia = a.animations.begin(), ib = b.animations.begin(); ia != a.animations.end(); ++ia, ++ib) {
        if (int c = cmp(ia->first, ib->first)) return c;
        if (int c = QVArmatureAnimationInfo::compare(ia->second, ib->second)) return c;
    }
    return 0;
}

// [SECTION] Key frames
//
// One bone per animation shows the animation's pictures. Picture position p
// of n starts at frame F * p / n; when two positions fall on the same frame
// the earlier one keeps it. An event on a frame without a key frame adds one
// that goes on showing what the key frame before it showed (after the last
// key frame: the last of the sorted distinct pictures).

std::vector<std::string> QVArmatureAnimationInfo::getPictureSet() const {
    // A picture's place in this sorted, duplicate-free list is its display number. writeBone and
    // getKeyFrames both take it from here, so the two have to keep using the same order.
    const std::set<std::string> distinct(pictures.begin(), pictures.end());
    return {distinct.begin(), distinct.end()};
}

// Collects key frames in a map by frame number, pictures first and events second, so that an event
// can join a picture's key frame. For pictures b, a, b over 10 frames the distinct list is a, b,
// and the key frames are 0, 3 and 6 with displays 1, 0, 1. An event on frame 4 then adds a key
// frame with display 0, taken from frame 3.
std::vector<QVArmatureKeyFrame> QVArmatureAnimationInfo::getKeyFrames() const {
    const std::vector<std::string> set = getPictureSet();
    std::map<int, QVArmatureKeyFrame> frames;
    const int64_t n = static_cast<int64_t>(pictures.size());
    for (int64_t p = 0; p < n; ++p) {
        // The product is formed in 64 bits, so a large frame count times a position cannot
        // overflow before the division.
        const int f = static_cast<int>(static_cast<int64_t>(frameCount) * p / n);
        const auto it = std::lower_bound(set.begin(), set.end(), pictures[static_cast<size_t>(p)]);
        // emplace leaves an existing entry alone, which is what lets the earlier picture keep a
        // shared frame: 4 pictures over 2 frames land on 0, 0, 1, 1, and only the first and third
        // are shown.
        frames.emplace(f, QVArmatureKeyFrame{f, static_cast<int>(it - set.begin()), {}});
    }
    for (const auto& [e, name] : events) {
        auto it = frames.lower_bound(e);
        if (it != frames.end() && it->first == e) {
            it->second.event = name;
            continue;
        }
        // Stands when no key frame lies at or after the event. Without pictures it is -1.
        int display = static_cast<int>(set.size()) - 1;
        // There is no predecessor to copy when the event lies before the first key frame, as a
        // negative frame does, so it borrows the display of that first one.
        if (it != frames.end()) display = it == frames.begin() ? it->second.display : std::prev(it)->second.display;
        frames.emplace(e, QVArmatureKeyFrame{e, display, name});
    }
    std::vector<QVArmatureKeyFrame> out;
    // The map's order makes the list ascend by frame, with one entry per frame.
    for (auto& [f, k] : frames) out.push_back(k);
    return out;
}

// [SECTION] Describing animations

QVArmatureInfo::QVArmatureInfo(const std::string& armatureName) : name(armatureName) {}

// The first animation of a name wins and a repeat changes nothing. The index is the count before
// insertion, so it runs 0, 1, 2 in order of adding, unlike the bone numbers in the document, which
// follow name order.
void QVArmatureInfo::addAnimationWithFrameCount(const std::string& anim, const std::vector<std::string>& pictures, int frames) {
    if (animations.count(anim)) return;
    QVArmatureAnimationInfo a;
    a.pictures = pictures;
    a.frameCount = frames;
    a.index = static_cast<int>(animations.size());
    animations.emplace(anim, std::move(a));
}

// The time is converted with the frame rate in force now. Changing frameRate later does not
// rescale frame counts already stored.
void QVArmatureInfo::addAnimationWithTime(const std::string& anim, const std::vector<std::string>& pictures, float seconds) {
    addAnimationWithFrameCount(anim, pictures, framesOf(seconds, frameRate));
}

void QVArmatureInfo::addAnimationWithFrameCount(const std::string& anim, const char* format, int from, int to, int frames) {
    addAnimationWithFrameCount(anim, formatPictures(format, from, to), frames);
}

void QVArmatureInfo::addAnimationWithTime(const std::string& anim, const char* format, int from, int to, float seconds) {
    addAnimationWithFrameCount(anim, formatPictures(format, from, to), framesOf(seconds, frameRate));
}

void QVArmatureInfo::setLoop(const std::string& anim, bool loop) {
    const auto it = animations.find(anim);
    if (it != animations.end()) it->second.loop = loop;
}

// An unknown animation is ignored. The frame is not held against the frame count, so an event
// beyond the last picture gets a key frame of its own.
void QVArmatureInfo::addFrameEventByFrameIndex(const std::string& anim, const std::string& event, int frame) {
    const auto it = animations.find(anim);
    if (it != animations.end()) it->second.events.emplace(frame, event);  // an existing event on the frame stays
}

void QVArmatureInfo::addFrameEventByTime(const std::string& anim, const std::string& event, float seconds) {
    addFrameEventByFrameIndex(anim, event, framesOf(seconds, frameRate));
}

// Uses the same product and division as getKeyFrames, so the event falls exactly on the picture's
// key frame: picture 2 of 3 over 10 frames gives 20 / 3 = 6 in both places. Another rounding here
// would add extra key frames.
void QVArmatureInfo::addFrameEventByImageIndex(const std::string& anim, const std::string& event, int picture) {
    const auto it = animations.find(anim);
    if (it == animations.end() || it->second.pictures.empty()) return;  // no pictures: no frame to name
    const int64_t frame =
        static_cast<int64_t>(picture) * it->second.frameCount / static_cast<int64_t>(it->second.pictures.size());
    addFrameEventByFrameIndex(anim, event, static_cast<int>(frame));
}

void QVArmatureInfo::addFrameEventByImageName(const std::string& anim, const std::string& event, const std::string& picture) {
    const auto it = animations.find(anim);
    if (it == animations.end()) return;
    const std::vector<std::string>& p = it->second.pictures;
    // Finds the first occurrence only, so a picture that is repeated in the animation gets the
    // event once.
    const auto at = std::find(p.begin(), p.end(), picture);
    if (at != p.end()) addFrameEventByImageIndex(anim, event, static_cast<int>(at - p.begin()));
}

// Registration comes first because initQV looks the data up by name, and play needs the animations
// that initQV sets up.
QVArmature* QVArmatureInfo::createArmuatue() {
    QVArmature::addInfo(*this);
    auto* a = hx::autoreleased(new QVArmature(), true);
    a->initQV(name);
    a->play(0);
    a->assignStackLevel(1);
    return a;
}

// [SECTION] Registries

namespace {

// Built on first use, so it is ready even for a call made during static initialisation. std::map
// never moves its nodes, so references handed out by getGeneratedName survive later insertions.
std::map<QVArmatureInfo, std::string>& generatedNames() {
    static std::map<QVArmatureInfo, std::string> names;
    return names;
}

std::map<QVArmatureInfo, std::string>& generatedData() {
    static std::map<QVArmatureInfo, std::string> data;
    return data;
}

}  // namespace

const std::string& QVArmature::getGeneratedName(const QVArmatureInfo& info) {
    static int counter = 0;
    auto& names = generatedNames();
    auto it = names.find(info);
    if (it == names.end()) {
        char buf[64];
        // The counter is raised before printing, so numbering starts at 001. Past 999 the number
        // simply grows wider and stays unique.
        std::snprintf(buf, sizeof buf, "__%03d_qv_armatureinfo", ++counter);
        it = names.emplace(info, buf).first;
    }
    return it->second;
}

// The document is built on the first request for a description and kept, so picture sizes and
// sheet names are those found at that moment.
const std::string& QVArmature::getGeneratedData(const QVArmatureInfo& info) {
    auto& data = generatedData();
    auto it = data.find(info);
    if (it == data.end()) it = data.emplace(info, buildJson(info)).first;
    return it->second;
}

void QVArmature::addInfo(const QVArmatureInfo& info) {
    const std::string& text = getGeneratedData(info);
    // This name only identifies the document to the data manager and keeps it from being added
    // twice. The armature itself is created by info.name.
    const std::string& name = getGeneratedName(info);
    hx::ArmatureDataManager& manager = hx::ArmatureDataManager::instance();
    if (manager.isLoaded(name)) return;
    manager.addArmatureFileInfo(name, text, true);  // a document the engine refuses is reported by it
}

// [SECTION] The node

QVArmature::QVArmature() : QVTouchable<QVArmature>(this) { setPosition(qv_vsAt(0.5f, 0.5f)); }

QVArmature::~QVArmature() = default;

// Returns whether the engine knows the name in its UTF-8 spelling, which is the spelling buildJson
// writes.
bool QVArmature::initQV(const std::string& armatureName) {
    const std::string utf8 = qv_gbkToUtf8(armatureName);
    initWithName(utf8);  // an unknown name leaves an empty armature (the engine says so)
    return hx::ArmatureDataManager::instance().getArmatureData(utf8) != nullptr;
}

void QVArmature::play(int index) { getAnimation()->playWithIndex(index); }

void QVArmature::assignStackLevel(int level) { hint_.assignStackLevel("QVArmature", this, level); }

// The qualified call inside the lambda goes straight to the engine's drawing. A plain virtual call
// would come back here and recurse without end.
void QVArmature::visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) {
    hint_.visit(*this, r, parentWorld, parentDirty,
                [this](hx::Renderer& rr, const hx::AffineTransform& p, bool d) { hx::Armature::visit(rr, p, d); });
}

// [SECTION] The armature document
//
// One bone "Layer<k>" per animation k (name order), whose displays are the
// animation's distinct pictures; one movement per animation that animates
// only its own bone. Texture and sheet lists cover every picture of every
// animation. Texts are written as UTF-8, the engine's encoding.

namespace {

// Ties a movement to its bone: writeBone and writeMovement must produce the same text for the same
// k.
std::string layerName(int k) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Layer%d", k);
    return buf;
}

void writeOrigin(QVSimpleJsoWriter& w) {  // "x" 0, "y" 0
    w.addNumberP("x", 0);
    w.addNumberP("y", 0);
}

void writeScaleSkew(QVSimpleJsoWriter& w) {
    w.addNumberP("cX", 1);
    w.addNumberP("cY", 1);
    w.addNumberP("kX", 0);
    w.addNumberP("kY", 0);
}

void writeDisplay(QVSimpleJsoWriter& w, const std::string& picture) {
    w.addObjectA();
    w.addStringP("name", qv_gbkToUtf8(picture).c_str());
    w.addNumberP("displayType", 0);
    w.addArrayP("skin_data");
    w.addObjectA();
    writeOrigin(w);
    writeScaleSkew(w);
    w.endObject();
    w.endArray();
    w.endObject();
}

// The displays are written in getPictureSet order, since key frames refer to them by position. The
// key "dI" holds the bone's own number here but a display number in writeKeyFrame.
void writeBone(QVSimpleJsoWriter& w, int k, const QVArmatureAnimationInfo& a) {
    w.addObjectA();
    w.addStringP("name", layerName(k).c_str());
    w.addStringP("parent", "");
    w.addNumberP("dI", k);
    writeOrigin(w);
    w.addNumberP("z", k);
    writeScaleSkew(w);
    w.addNumberP("arrow_x", 0);
    w.addNumberP("arrow_y", 0);
    w.addBoolP("effectbyskeleton", false);
    w.addArrayP("display_data");
    for (const std::string& p : a.getPictureSet()) writeDisplay(w, p);
    w.endArray();
    w.endObject();
}

void writeArmatureData(QVSimpleJsoWriter& w, const QVArmatureInfo& info) {
    w.addArrayP("armature_data");
    w.addObjectA();
    w.addStringP("strVersion", "1.5.0.0");
    w.addNumberP("version", 1.5);
    w.addStringP("name", qv_gbkToUtf8(info.name).c_str());
    w.addArrayP("bone_data");
    int k = 0;
    // Numbers the animations by walking the same map as writeAnimationData, so k means the same
    // animation in both parts.
    for (const auto& [name, a] : info.animations) writeBone(w, k++, a);
    w.endArray();
    w.endObject();
    w.endArray();
}

void writeKeyFrame(QVSimpleJsoWriter& w, const QVArmatureKeyFrame& f) {
    w.addObjectA();
    w.addNumberP("dI", f.display);
    writeOrigin(w);
    w.addNumberP("z", 0);
    writeScaleSkew(w);
    w.addNumberP("fi", f.frame);
    w.addNumberP("twE", 0);
    w.addBoolP("tweenFrame", true);
    // The key is left out for a key frame without an event.
    if (!f.event.empty()) w.addStringP("evt", qv_gbkToUtf8(f.event).c_str());
    w.endObject();
}

void writeMovement(QVSimpleJsoWriter& w, int k, const std::string& name, const QVArmatureAnimationInfo& a, int frameRate) {
    w.addObjectA();
    w.addStringP("name", qv_gbkToUtf8(name).c_str());
    w.addNumberP("dr", a.frameCount);
    w.addBoolP("lp", a.loop);
    w.addNumberP("to", 0);
    w.addNumberP("drTW", 0);
    w.addNumberP("twE", 0);
    // Dividing by 60.0 keeps the fraction: a rate of 30 gives 0.5, where integer division would
    // give 0.
    w.addNumberP("sc", frameRate / 60.0);
    w.addArrayP("mov_bone_data");
    w.addObjectA();
    w.addStringP("name", layerName(k).c_str());
    w.addNumberP("dl", 0);
    w.addArrayP("frame_data");
    for (const QVArmatureKeyFrame& f : a.getKeyFrames()) writeKeyFrame(w, f);
    w.endArray();
    w.endObject();
    w.endArray();
    w.endObject();
}

void writeAnimationData(QVSimpleJsoWriter& w, const QVArmatureInfo& info) {
    w.addArrayP("animation_data");
    w.addObjectA();
    w.addStringP("name", qv_gbkToUtf8(info.name).c_str());
    w.addArrayP("mov_data");
    int k = 0;
    for (const auto& [name, a] : info.animations) writeMovement(w, k++, name, a, info.frameRate);
    w.endArray();
    w.endObject();
    w.endArray();
}

// Expects the distinct pictures of the whole armature, so a picture shared by several animations
// gets one texture entry.
void writeTextures(QVSimpleJsoWriter& w, const std::set<std::string>& pictures) {
    w.addArrayP("texture_data");
    for (const std::string& p : pictures) {
        const hx::Size& size = qv_gateGetSizeOfPng1(p);
        w.addObjectA();
        w.addStringP("name", qv_gbkToUtf8(p).c_str());
        w.addNumberP("width", size.width);
        w.addNumberP("height", size.height);
        w.addNumberP("pX", 0.5);
        w.addNumberP("pY", 0.5);
        w.addStringP("plistFile", qv_gbkToUtf8(qv_gateGetPlistForPng1(p)).c_str());
        w.endObject();
    }
    w.endArray();
}

void writeStrings(QVSimpleJsoWriter& w, const char* key, const std::set<std::string>& texts) {
    w.addArrayP(key);
    for (const std::string& t : texts) w.addStringA(qv_gbkToUtf8(t).c_str());
    w.endArray();
}

}  // namespace

// The picture and sheet sets are gathered before writing, because the texture and path lists span
// the animations. Several pictures on one sheet add that sheet once, so the two path lists may
// differ in length.
std::string QVArmature::buildJson(const QVArmatureInfo& info) {
    std::set<std::string> pictures, sheets;
    for (const auto& [name, a] : info.animations) pictures.insert(a.pictures.begin(), a.pictures.end());
    for (const std::string& p : pictures) sheets.insert(qv_gateGetPlistForPng1(p));
    QVSimpleJsoWriter w;
    w.addNumberP("content_scale", 1);
    writeArmatureData(w, info);
    writeAnimationData(w, info);
    writeTextures(w, pictures);
    writeStrings(w, "config_file_path", sheets);
    writeStrings(w, "config_png_path", pictures);
    // Must precede getJsonString, as the functions above close only what they opened themselves.
    w.finishAll();
    return w.getJsonString();
}
