/*
 * Reads skeleton JSON into animation names, durations, events and skins, and keeps time for the
 * animations queued on numbered tracks. SkeletonData is built once and held by shared pointer;
 * SkeletonAnimation looks names up in it and copies each duration into its queue entry. Entering
 * the scene schedules update, which advances the front entry of each track and drops it when its
 * time is up. Initialisation refuses null data, and the track and skin methods then use data_
 * without checking it.
 */
#include "engine/skeleton_animation.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/file_utils.h"
#include "engine_log.h"

namespace hx {

namespace {

using Json = nlohmann::ordered_json;

// The latest "time" of any key frame under `v`.
float latestTime(const Json& v) {
    // The result starts at 0, so an animation without key times has a duration of 0. Key frames at
    // 0, 0.5 and 0.8 in different timelines give 0.8.
    float t = 0;
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "time" && it.value().is_number()) t = std::max(t, it.value().get<float>());
            // Descends into each value whatever its key, so timelines at any depth count, those of
            // events included.
            t = std::max(t, latestTime(it.value()));
        }
    } else if (v.is_array()) {
        for (const Json& e : v) t = std::max(t, latestTime(e));
    }
    return t;
}

SkeletonEvent eventOf(const Json& frame, const Json& setup) {
    SkeletonEvent e;
    e.name = frame.value("name", "");
    e.time = frame.value("time", 0.0f);
    // The shared definition supplies what the frame leaves out: with an int of 3 there, a frame
    // without one gets 3 and a frame with 5 keeps 5. An event without a definition falls back to
    // zero and empty text.
    const Json& s = setup.contains(e.name) ? setup[e.name] : Json::object();
    e.intValue = frame.value("int", s.value("int", 0));
    e.floatValue = frame.value("float", s.value("float", 0.0f));
    e.stringValue = frame.value("string", s.value("string", std::string()));
    return e;
}

std::vector<std::string> readAtlasPages(const std::string& text) {
    // A page name is the first non-empty line of each block separated by blank lines.
    std::vector<std::string> pages;
    bool expectPage = true;
    size_t start = 0;
    // The bound includes text.size(), so a last line without a newline is still read. For "a.png",
    // "size: 8,8", a blank line and "b.png", the pages are a.png and b.png.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Without this, a blank line in a file with CRLF endings would not look empty and the next
        // page would be missed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            expectPage = true;
        } else if (expectPage) {
            pages.push_back(line);
            expectPage = false;
        }
        start = end + 1;
    }
    return pages;
}

// The document's animations, their events and the skins; throws on a value of the wrong kind.
std::shared_ptr<SkeletonData> readSkeleton(const Json& doc, float scale) {
    auto data = std::make_shared<SkeletonData>();
    data->scale = scale;
    const Json setup = doc.value("events", Json::object());
    // The const operator[] needs a key that exists; fromJson checks for "animations" before it
    // calls here.
    for (auto it = doc["animations"].begin(); it != doc["animations"].end(); ++it) {
        SkeletonAnimationData a;
        a.name = it.key();
        a.duration = latestTime(it.value());
        if (it.value().contains("events") && it.value()["events"].is_array())
            for (const Json& frame : it.value()["events"]) a.events.push_back(eventOf(frame, setup));
        data->animations.push_back(std::move(a));
    }
    const Json skins = doc.value("skins", Json::object());
    if (skins.is_object())
        for (auto it = skins.begin(); it != skins.end(); ++it) data->skins.push_back(it.key());
    else if (skins.is_array())
        for (const Json& s : skins) data->skins.push_back(s.value("name", ""));
    return data;
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::fromJson(const std::string& json, float scale) {
    // The last argument turns parse exceptions off, so broken text comes back as a discarded
    // value. Wrong value types still throw later and are caught below.
    const Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("animations")) {
        engineLog("not a skeleton document");
        return nullptr;
    }
    try {
        return readSkeleton(doc, scale);
    } catch (const Json::exception& e) {  // a value of the wrong kind somewhere: a text where a time belongs
        engineLog("the skeleton document is malformed (%s)", e.what());
        return nullptr;
    }
}

// Gives null when the JSON is empty or cannot be read as a skeleton. The atlas is optional and
// contributes only its page names.
std::shared_ptr<SkeletonData> SkeletonData::loadFile(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    const std::string json = FileUtils::instance().getStringFromFile(jsonFile);
    if (json.empty()) {
        engineLog("no skeleton file '%s'", jsonFile.c_str());
        return nullptr;
    }
    auto data = fromJson(json, scale);
    if (data && !atlasFile.empty())
        data->atlasPages = readAtlasPages(FileUtils::instance().getStringFromFile(atlasFile));
    return data;
}

// The pointer refers into the animations vector, so it is valid only while that vector is
// unchanged. Of two equal names the first is found.
const SkeletonAnimationData* SkeletonData::findAnimation(const std::string& name) const {
    for (const SkeletonAnimationData& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

SkeletonAnimation* SkeletonAnimation::create(std::shared_ptr<SkeletonData> data) {
    if (!data) return nullptr;
    auto* s = new SkeletonAnimation();
    return autoreleased(s, s->initWithData(std::move(data)));
}

bool SkeletonAnimation::initWithData(std::shared_ptr<SkeletonData> data) {
    if (!data || !init()) return false;
    data_ = std::move(data);
    return true;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Replaces the whole queue of the track, starting at time 0. An unknown name returns false and
// leaves the track as it was.
bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    const SkeletonAnimationData* a = data_->findAnimation(name);
    if (!a) return false;
    tracks_[track] = {Entry{name, loop, 0, 0, a->duration}};
    return true;
}

// On an empty track the entry becomes the current one at once, and its own delay is not waited
// for.
bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const SkeletonAnimationData* a = data_->findAnimation(name);
    if (!a) return false;
    tracks_[track].push_back(Entry{name, loop, delay, 0, a->duration});
    return true;
}

void SkeletonAnimation::clearTrack(int track) { tracks_.erase(track); }
void SkeletonAnimation::clearTracks() { tracks_.clear(); }

bool SkeletonAnimation::setSkin(const std::string& name) {
    if (std::find(data_->skins.begin(), data_->skins.end(), name) == data_->skins.end()) return false;
    skin_ = name;
    return true;
}

std::string SkeletonAnimation::getCurrentAnimation(int track) const {
    const auto it = tracks_.find(track);
    // A track can be present but empty between the update that ends its last entry and the next
    // one, which erases it.
    return it == tracks_.end() || it->second.empty() ? std::string() : it->second.front().name;
}

// The current entry runs its time. A queued entry takes over once the current
// one has run the queued entry's delay (a delay of 0 or less: its whole
// duration); a finished entry that does not loop leaves the track empty.
void SkeletonAnimation::update(float dt) {
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        std::vector<Entry>& q = it->second;
        if (q.empty()) {
            it = tracks_.erase(it);
            continue;
        }
        Entry& cur = q.front();
        cur.time += dt;
        const bool queued = q.size() > 1;
        // With a current duration of 1.0, a queued delay of 0.4 ends the current entry at 0.4 and
        // a delay of 0 at 1.0.
        const float end = queued && q[1].delay > 0 ? q[1].delay : cur.duration;
        // A looping entry gives way only to a queued one. At most one entry per track is dropped
        // in an update, and the next starts at time 0 without the excess. The erase invalidates
        // cur, so nothing may use it afterwards.
        if (cur.time >= end && (queued || !cur.loop)) q.erase(q.begin());
        ++it;
    }
}

}  // namespace hx
