// qvwidgets/qv_spine.h - QVSpine, a skeletal animation from Spine data files,
// with the queries the framework gives about it.
//
// It stands on the engine's skeleton runtime (engine/skeleton_animation.h),
// which reads the animations, their events and the skins of a Spine JSON
// export; it keeps the track state but does not pose or draw the skeleton.
// The game creates none; tools and the debug overlay ask it for its
// animations, events and skins.
//
//   QVSpine* s = QVSpine::create("hero.json", "hero.atlas", 1.0f);  // at qv_vsAt(0.5, 0.5)
//   s->setAnimation(0, "walk", true, true);
//   std::string info = s->getSpineInfo();
//
// Names are GBK, converted to UTF-8 for the engine. Dependencies: engine
// skeleton runtime, qvframework/geometry, qvwidgets/touchable. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/skeleton_animation.h"
#include "qvwidgets/touchable.h"

struct QVEventTimeLine {
    std::string animationName;
    float animationDuration = 0;  // seconds
    std::string eventName;
    float time = 0;           // seconds
    std::string stringValue;  // without one trailing newline; "" when absent
    int intValue = 0;
    float floatValue = 0;
};

class QVSpine : public hx::SkeletonAnimation {
public:
    static QVSpine* create(const std::string& skeletonFile, const std::string& atlasFile, float scale);  // null when the data cannot load

    void setAnimation(int track, const std::string& name, bool loop, bool clearFirst);  // clears the track first when asked
    void addAnimation(int track, const std::string& name, bool loop, float delay);      // queued after the delay
    void setSkin(const std::string& name);
    bool hasAnimation(const std::string& name) const;
    bool hasSkin(const std::string& name) const;
    std::vector<std::string> getAnimations() const;                              // the skeleton data's order
    std::vector<std::string> getSkins() const;                                   // the skeleton data's order
    std::map<std::string, float> getAnimationsTime() const;                      // name -> duration in seconds
    std::vector<QVEventTimeLine> getEvents(const std::string& animation) const;  // every event frame; "" for all animations
    std::string getSpineInfo() const;  // animations with their events, then the skins
    const hx::SkeletonData& getSpineSkeleton() const { return getData(); }
    void updateColor() {}  // no shader state on this renderer
    QVDebugHintSlot& debugHint() { return hint_; }

private:
    QVDebugHintSlot hint_;
};
