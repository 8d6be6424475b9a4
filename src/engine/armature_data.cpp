/*
 * Turns the JSON text of an armature document into plain structs and keeps the loaded documents
 * for lookup by name. The read functions descend from the document to bones, key frames and
 * textures through one shared Reader, whose first error ends the whole parse. A finished document
 * is stored by the manager, which then rebuilds its name maps. Those maps hold pointers into the
 * stored documents, so a change to the document list has to be followed by a reindex.
 */
#include "engine/armature_data.h"

#include <algorithm>          // Required for: std::stable_sort, std::unique
#include <cmath>              // Required for: std::fabs (integer range checks)
#include <nlohmann/json.hpp>  // Required for: reading the document
#include <set>                // Required for: std::set (duplicate names)

#include "engine/file_utils.h"     // Required for: FileUtils::isAbsolutePath (sheet names from the document)
#include "engine/texture_cache.h"  // Required for: SpriteFrameCache (sheets of the pictures)
#include "engine_log.h"

namespace hx {

using json = nlohmann::json;

// The pointer leads into the bones vector and lasts until that vector changes. Where a name occurs
// twice, the first entry is returned.
const MovementBoneData* MovementData::findBone(const std::string& bone) const {
    for (const MovementBoneData& b : bones)
        if (b.name == bone) return &b;
    return nullptr;
}

const MovementData* AnimationData::findMovement(const std::string& movement) const {
    const int i = indexOf(movement);
    return i < 0 ? nullptr : &movements[static_cast<size_t>(i)];
}

// Also used while reading, to detect a movement name that has already been taken.
int AnimationData::indexOf(const std::string& movement) const {
    for (size_t i = 0; i < movements.size(); ++i)
        if (movements[i].name == movement) return static_cast<int>(i);
    return -1;
}

// [SECTION] Reading
//
// The reader walks the document with the path of where it is
// ("animation_data[0].mov_data[1].dr") and stops at the first value that is
// missing or of the wrong kind, so the message says exactly what is wrong.

namespace {

constexpr double kIntLimit = 1e9;  // beyond this a frame or index number is nonsense

// The reading methods return false to stop, with the reason in error. An optional member that is
// absent counts as success and leaves the output as it was, so the defaults set by the caller
// survive.
class Reader {
public:
    std::string error;

    bool fail(const std::string& where, const std::string& what) {
        // The first message is kept, since it names the place where reading stopped. The false
        // result lets callers write the failure as a return statement.
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    // Required (`need`) or optional member of an object, of the kind `is` checks.
    const json* member(const json& obj, const char* key, const std::string& where, bool need) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (need) fail(where, std::string("missing \"") + key + "\"");
            return nullptr;
        }
        // A member written as null is present, so it goes on to the kind check and fails there:
        // "x": null gives "expected a number", not the default.
        return &*it;
    }
    bool string(const json& obj, const char* key, const std::string& where, bool need, std::string& out) {
        const json* v = member(obj, key, where, need);
        // For a required member, member() has already recorded the error; for an optional one,
        // absence is success.
        if (!v) return !need;
        if (!v->is_string()) return fail(where + "." + key, "expected a string");
        out = v->get<std::string>();
        return true;
    }
    bool number(const json& obj, const char* key, const std::string& where, bool need, double& out) {
        const json* v = member(obj, key, where, need);
        if (!v) return !need;
        if (!v->is_number()) return fail(where + "." + key, "expected a number");
        out = v->get<double>();
        return true;
    }
    bool integer(const json& obj, const char* key, const std::string& where, bool need, int& out) {
        // Seeded with the current value, so an absent optional member writes the default back
        // unchanged.
        double d = out;
        if (!number(obj, key, where, need, d)) return false;
        // The limit lies below the largest 32-bit int, so the cast that follows cannot overflow.
        // Fractions are cut towards zero: 2.7 becomes 2.
        if (std::fabs(d) > kIntLimit) return fail(where + "." + key, "number out of range");
        out = static_cast<int>(d);
        return true;
    }
    // This member is optional for all callers. Numbers are accepted too: 0 is false and 1, or
    // another nonzero value, is true.
    bool boolean(const json& obj, const char* key, const std::string& where, bool& out) {
        const json* v = member(obj, key, where, false);
        if (!v) return true;
        if (v->is_boolean()) out = v->get<bool>();
        else if (v->is_number()) out = v->get<double>() != 0;
        else return fail(where + "." + key, "expected true or false");
        return true;
    }
    // An array member; null (and, when needed, an error) when absent or not an array.
    const json* array(const json& obj, const char* key, const std::string& where, bool need) {
        const json* v = member(obj, key, where, need);
        if (v && !v->is_array()) {
            // The error is recorded even for an optional array. Callers rely on this: a null
            // result with an empty error means absent, with a filled one it means wrong.
            fail(where + "." + key, "expected an array");
            return nullptr;
        }
        return v;
    }
    bool object(const json& v, const std::string& where) { return v.is_object() || fail(where, "expected an object"); }
    bool strings(const json& obj, const char* key, std::vector<std::string>& out) {
        const json* a = array(obj, key, "document", false);
        // A missing list is fine and leaves out empty; a member of the wrong kind has set the
        // error and fails.
        if (!a) return error.empty();
        for (size_t i = 0; i < a->size(); ++i) {
            if (!(*a)[i].is_string())
                return fail(std::string(key) + "[" + std::to_string(i) + "]", "expected a string");
            out.push_back((*a)[i].get<std::string>());
        }
        return true;
    }
};

// Builds the path for messages: "armature_data[0]", "bone_data" and 2 give
// "armature_data[0].bone_data[2]".
std::string at(const std::string& where, const char* key, size_t i) {
    return where + "." + key + "[" + std::to_string(i) + "]";
}

// The display index is not compared with the number of displays here; Armature::buildBones
// replaces one that does not fit.
bool readBone(Reader& rd, const json& j, const std::string& where, ArmatureBoneData& b) {
    double x = 0, y = 0;
    if (!rd.object(j, where) || !rd.string(j, "name", where, true, b.name) ||
        !rd.string(j, "parent", where, false, b.parent) || !rd.integer(j, "dI", where, false, b.displayIndex) ||
        !rd.number(j, "x", where, false, x) || !rd.number(j, "y", where, false, y) || !rd.integer(j, "z", where, false, b.z))
        return false;
    b.position = {static_cast<float>(x), static_cast<float>(y)};
    const json* displays = rd.array(j, "display_data", where, false);
    // A bone without display data is valid and has no picture to show.
    if (!displays) return rd.error.empty();
    for (size_t i = 0; i < displays->size(); ++i) {
        const json& d = (*displays)[i];
        const std::string w = at(where, "display_data", i);
        ArmatureDisplayData dd;
        if (!rd.object(d, w) || !rd.string(d, "name", w, true, dd.name) || !rd.integer(d, "displayType", w, false, dd.displayType))
            return false;
        b.displays.push_back(std::move(dd));
    }
    return true;
}

bool readArmature(Reader& rd, const json& j, const std::string& where, ArmatureData& a) {
    if (!rd.object(j, where) || !rd.string(j, "name", where, true, a.name)) return false;
    if (a.name.empty()) return rd.fail(where + ".name", "empty");
    const json* bones = rd.array(j, "bone_data", where, true);
    if (!bones) return false;
    // Bones are looked up by name, in the armature as well as in movements, so a repeated name
    // would leave the later bone out of reach. The set lives for one armature; two armatures may
    // use the same bone names.
    std::set<std::string> names;
    for (size_t i = 0; i < bones->size(); ++i) {
        ArmatureBoneData b;
        const std::string w = at(where, "bone_data", i);
        if (!readBone(rd, (*bones)[i], w, b)) return false;
        if (!names.insert(b.name).second) return rd.fail(w + ".name", "a second bone named \"" + b.name + "\"");
        a.bones.push_back(std::move(b));
    }
    return true;
}

// Fills mb with key frames in strictly ascending frame order, whatever order the document has.
// ArmatureAnimation::enterFrame depends on that order to find the key in effect.
bool readKeyFrames(Reader& rd, const json& frames, const std::string& where, MovementBoneData& mb) {
    for (size_t i = 0; i < frames.size(); ++i) {
        const json& f = frames[i];
        const std::string w = at(where, "frame_data", i);
        MovementFrameData k;
        if (!rd.object(f, w) || !rd.integer(f, "dI", w, true, k.displayIndex) ||
            !rd.integer(f, "fi", w, true, k.frameIndex) || !rd.string(f, "evt", w, false, k.event))
            return false;
        // Playback counts frames from 0, so a negative index could not be the frame on which a key
        // starts.
        if (k.frameIndex < 0) return rd.fail(w + ".fi", "negative frame index");
        mb.frames.push_back(std::move(k));
    }
    // In frame order; of two key frames on one frame the first written stays.
    std::stable_sort(mb.frames.begin(), mb.frames.end(),
                     [](const MovementFrameData& a, const MovementFrameData& b) { return a.frameIndex < b.frameIndex; });
    // std::unique compares neighbours, which is why the sort comes first, and the sort is stable
    // so that the earlier written key leads its group. Keys written at 10, 0, 10 become 0, 10, 10
    // and then 0, 10, with the first 10 kept.
    mb.frames.erase(
        std::unique(mb.frames.begin(), mb.frames.end(),
                    [](const MovementFrameData& a, const MovementFrameData& b) { return a.frameIndex == b.frameIndex; }),
        mb.frames.end());
    return true;
}

bool readMovement(Reader& rd, const json& j, const std::string& where, MovementData& m) {
    // A movement that gives no speed runs at scale 1.
    double sc = 1;
    if (!rd.object(j, where) || !rd.string(j, "name", where, true, m.name) || !rd.integer(j, "dr", where, true, m.duration) ||
        !rd.boolean(j, "lp", where, m.loop) || !rd.number(j, "sc", where, false, sc))
        return false;
    if (m.name.empty()) return rd.fail(where + ".name", "empty");
    // Zero passes: playback treats such a movement as one frame long.
    if (m.duration < 0) return rd.fail(where + ".dr", "negative duration");
    // The scale multiplies the elapsed time during playback, so 0 would hold the movement on its
    // first frame for good and a negative value would run the clock backwards.
    if (!(sc > 0)) return rd.fail(where + ".sc", "the speed must be above 0");
    m.speedScale = static_cast<float>(sc);
    const json* bones = rd.array(j, "mov_bone_data", where, false);
    // A movement without bone data is accepted; playing it hides the bones, since none of them is
    // part of it.
    if (!bones) return rd.error.empty();
    for (size_t i = 0; i < bones->size(); ++i) {
        const json& b = (*bones)[i];
        const std::string w = at(where, "mov_bone_data", i);
        MovementBoneData mb;
        if (!rd.object(b, w) || !rd.string(b, "name", w, true, mb.name)) return false;
        const json* frames = rd.array(b, "frame_data", w, true);
        if (!frames || !readKeyFrames(rd, *frames, w, mb)) return false;
        m.bones.push_back(std::move(mb));
    }
    return true;
}

// The name read here has to equal an armature's name for the two to meet, because Armature asks
// for its animation data under its own name.
bool readAnimation(Reader& rd, const json& j, const std::string& where, AnimationData& a) {
    if (!rd.object(j, where) || !rd.string(j, "name", where, true, a.name)) return false;
    const json* movs = rd.array(j, "mov_data", where, true);
    if (!movs) return false;
    for (size_t i = 0; i < movs->size(); ++i) {
        MovementData m;
        const std::string w = at(where, "mov_data", i);
        if (!readMovement(rd, (*movs)[i], w, m)) return false;
        // The check runs before the movement is appended, so it compares with the earlier ones
        // alone. A duplicate would be unreachable by name, as the lookup returns the first match.
        if (a.indexOf(m.name) >= 0) return rd.fail(w + ".name", "a second movement named \"" + m.name + "\"");
        a.movements.push_back(std::move(m));
    }
    return true;
}

bool readTexture(Reader& rd, const json& j, const std::string& where, ArmatureTextureData& t) {
    // The pivot defaults to the centre, the same anchor an armature uses for a picture that has no
    // texture data at all.
    double w = 0, h = 0, px = 0.5, py = 0.5;
    if (!rd.object(j, where) || !rd.string(j, "name", where, true, t.name) || !rd.number(j, "width", where, false, w) ||
        !rd.number(j, "height", where, false, h) || !rd.number(j, "pX", where, false, px) ||
        !rd.number(j, "pY", where, false, py) || !rd.string(j, "plistFile", where, false, t.plistFile))
        return false;
    t.width = static_cast<float>(w);
    t.height = static_cast<float>(h);
    t.pivot = {static_cast<float>(px), static_cast<float>(py)};
    return true;
}

// Each element of the array `key` through `read`; absent is fine unless `need`.
template <class T, class Fn>
bool readList(Reader& rd, const json& doc, const char* key, bool need, std::vector<T>& out, Fn read) {
    const json* list = rd.array(doc, key, "document", need);
    // An absent optional list leaves the error empty and succeeds; a missing required one, or a
    // value that is not an array, has set it.
    if (!list) return rd.error.empty();
    for (size_t i = 0; i < list->size(); ++i) {
        // A fresh item for each element, so optional values from the previous one do not carry
        // over.
        T item;
        if (!read(rd, (*list)[i], std::string(key) + "[" + std::to_string(i) + "]", item)) return false;
        out.push_back(std::move(item));
    }
    return true;
}

}  // namespace

// Fills out when the whole document has been read and leaves it untouched on failure. The error
// pointer may be null; otherwise it receives the path and the reason on failure.
bool parseArmatureDocument(const std::string& jsonText, ArmatureDocument& out, std::string* error) {
    Reader rd;
    // With exceptions switched off by the last argument, malformed text yields a discarded value,
    // which is tested below.
    const json doc = json::parse(jsonText, nullptr, false);
    ArmatureDocument d;
    double scale = 1;
    bool ok = false;
    if (doc.is_discarded()) {
        rd.fail("document", "not valid JSON");
    } else if (rd.object(doc, "document") && rd.number(doc, "content_scale", "document", false, scale)) {
        d.contentScale = static_cast<float>(scale);
        // The chain stops at the first list that fails. Armatures and animations must be present,
        // though their arrays may be empty; textures and the sheet lists may be left out.
        ok = readList(rd, doc, "armature_data", true, d.armatures, readArmature) &&
             readList(rd, doc, "animation_data", true, d.animations, readAnimation) &&
             readList(rd, doc, "texture_data", false, d.textures, readTexture) &&
             rd.strings(doc, "config_file_path", d.configFiles) && rd.strings(doc, "config_png_path", d.configPngs);
    }
    if (!ok) {
        if (error) *error = rd.error;
        return false;
    }
    out = std::move(d);
    return true;
}

// [SECTION] The manager

ArmatureDataManager& ArmatureDataManager::instance() {
    static ArmatureDataManager m;
    return m;
}

namespace {

// Sheet names come from the document: only relative names, which FileUtils
// keeps inside the search paths.
void loadSheets(const std::string& docName, const ArmatureDocument& doc) {
    // A sheet that is refused or fails to load is logged and passed over; the remaining sheets are
    // still tried and the document stays usable.
    for (const std::string& sheet : doc.configFiles) {
        if (sheet.empty() || FileUtils::isAbsolutePath(sheet)) {
            engineLog("armature document '%s': sheet name '%s' refused (empty or absolute)", docName.c_str(), sheet.c_str());
            continue;
        }
        if (!SpriteFrameCache::instance().addSpriteFramesWithFile(sheet))
            engineLog("armature document '%s': sheet '%s' did not load", docName.c_str(), sheet.c_str());
    }
}

}  // namespace

bool ArmatureDataManager::addArmatureFileInfo(const std::string& name, const std::string& jsonText, bool autoLoadSheets) {
    // A name that is already loaded counts as success and the new text is not even parsed. To
    // replace a document, remove it first.
    if (isLoaded(name)) return true;
    // The document lives on the heap behind a shared pointer, so its address stays the same when
    // documents_ grows and moves its entries. The pointers in the name maps depend on that.
    auto doc = std::make_shared<ArmatureDocument>();
    std::string error;
    if (!parseArmatureDocument(jsonText, *doc, &error)) {
        engineLog("armature document '%s' refused: %s", name.c_str(), error.c_str());
        return false;
    }
    // Sheets are requested after the parse has succeeded, so a refused document adds no pictures
    // to the cache.
    if (autoLoadSheets) loadSheets(name, *doc);
    documents_.push_back({name, std::move(doc)});
    reindex();
    return true;
}

// Rebuilds the maps from nothing instead of patching them, which brings hidden entries back. If
// two documents both define "hero", the later one is found; once that is removed, the earlier one
// is found again.
void ArmatureDataManager::reindex() {
    armatures_.clear();
    animations_.clear();
    textures_.clear();
    for (const Entry& e : documents_) {  // later documents win
        for (const ArmatureData& a : e.doc->armatures) armatures_[a.name] = &a;
        for (const AnimationData& a : e.doc->animations) animations_[a.name] = &a;
        for (const ArmatureTextureData& t : e.doc->textures) textures_[t.name] = &t;
    }
}

// Takes the name the document was added under, not the name of an armature inside it.
bool ArmatureDataManager::isLoaded(const std::string& name) const {
    return std::any_of(documents_.begin(), documents_.end(), [&](const Entry& e) { return e.name == name; });
}

// The result points into a stored document and must not be kept past its removal; Armature copies
// what it finds.
const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& armature) const {
    auto it = armatures_.find(armature);
    return it == armatures_.end() ? nullptr : it->second;
}

const AnimationData* ArmatureDataManager::getAnimationData(const std::string& armature) const {
    auto it = animations_.find(armature);
    return it == animations_.end() ? nullptr : it->second;
}

// Keyed by the picture name that a bone's display carries. Null is an ordinary answer, for which
// the armature has a default anchor.
const ArmatureTextureData* ArmatureDataManager::getTextureData(const std::string& picture) const {
    auto it = textures_.find(picture);
    return it == textures_.end() ? nullptr : it->second;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& name) {
    documents_.erase(std::remove_if(documents_.begin(), documents_.end(), [&](const Entry& e) { return e.name == name; }),
                     documents_.end());
    // The maps may still point into the erased documents, so they are rebuilt before anyone can
    // look something up. An unknown name erases nothing and gives the same maps again. Sprite
    // frames loaded along with the document are not unloaded here.
    reindex();
}

void ArmatureDataManager::clear() {
    documents_.clear();
    // With no documents left, this just empties the three maps.
    reindex();
}

}  // namespace hx
