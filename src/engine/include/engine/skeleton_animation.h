// engine/skeleton_animation.h - the least skeletal-animation runtime the
// framework relies on: skeleton data read from a Spine JSON export, and a
// node that plays animations on tracks.
//
// What is read: the animations (name, duration = the latest key time of any
// of its timelines, the event timeline's frames with their int, float and
// string values, defaulting to the event's setup values), the skins (names,
// document order, both the object and the array form) and the atlas' page
// names. Bones, slots and attachments are not posed or drawn: the node keeps
// track state (current and queued animations, loop, delay, time) so the game
// logic and the queries work; a later runtime can draw them.
//
//   auto data = hx::SkeletonData::loadFile("hero.json", "hero.atlas", 1.0f);
//   auto* spine = hx::SkeletonAnimation::create(data);
//   spine->setAnimation(0, "walk", true);
//
// Dependencies: node, file_utils; nlohmann-json (private). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"

namespace hx {

struct SkeletonEvent {
    std::string name;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;                 // seconds
    std::vector<SkeletonEvent> events;  // in time order, as the file lists them
};

struct SkeletonData {
    std::vector<SkeletonAnimationData> animations;  // document order
    std::vector<std::string> skins;                 // document order
    std::vector<std::string> atlasPages;
    float scale = 1;
    // Null (and a message) when a file cannot be read or is no skeleton.
    static std::shared_ptr<SkeletonData> loadFile(const std::string& jsonFile, const std::string& atlasFile, float scale);
    static std::shared_ptr<SkeletonData> fromJson(const std::string& json, float scale);
    const SkeletonAnimationData* findAnimation(const std::string& name) const;
};

class SkeletonAnimation : public Node {
public:
    static SkeletonAnimation* create(std::shared_ptr<SkeletonData> data);  // null for null data
    const SkeletonData& getData() const { return *data_; }
    bool setAnimation(int track, const std::string& name, bool loop);               // false when unknown
    bool addAnimation(int track, const std::string& name, bool loop, float delay);  // queued after the current one
    void clearTrack(int track);
    void clearTracks();
    bool setSkin(const std::string& name);  // false when unknown
    const std::string& getSkin() const { return skin_; }
    std::string getCurrentAnimation(int track) const;  // "" when the track is empty
    void update(float dt) override;
    void onEnter() override;

protected:
    bool initWithData(std::shared_ptr<SkeletonData> data);  // for subclasses; false for null data

private:
    struct Entry {
        std::string name;
        bool loop = false;
        float delay = 0;
        float time = 0;
        float duration = 0;
    };
    std::shared_ptr<SkeletonData> data_;
    std::map<int, std::vector<Entry>> tracks_;  // [0] current, then queued
    std::string skin_;
};

}  // namespace hx
