/*
 * Wraps hx::SkeletonAnimation for callers whose names are in GBK: names become UTF-8 on the way to
 * the engine and GBK again in the lists handed back. Creation loads the skeleton data first, then
 * builds the node on it and places it at the screen centre. The playback calls convert the name
 * and forward to the base class. The queries read getData() afresh on each call, and the text
 * report is put together from them.
 */
#include "qvwidgets/qv_spine.h"

#include <memory>
#include <sstream>

#include "qvcore/text.h"
#include "qvframework/geometry.h"

QVSpine* QVSpine::create(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    std::shared_ptr<hx::SkeletonData> data =
        hx::SkeletonData::loadFile(qv_gbkToUtf8(skeletonFile), qv_gbkToUtf8(atlasFile), scale);
    auto* s = new QVSpine();
    // Both exits pass the node through hx::autoreleased; the flag says whether the data was
    // accepted.
    if (!s->initWithData(std::move(data))) return hx::autoreleased(s, false);
    s->setPosition(qv_vsAt(0.5f, 0.5f));
    return hx::autoreleased(s, true);
}

void QVSpine::setAnimation(int track, const std::string& name, bool loop, bool clearFirst) {
    if (clearFirst) clearTrack(track);
    hx::SkeletonAnimation::setAnimation(track, qv_gbkToUtf8(name), loop);
}

void QVSpine::addAnimation(int track, const std::string& name, bool loop, float delay) {
    hx::SkeletonAnimation::addAnimation(track, qv_gbkToUtf8(name), loop, delay);
}

void QVSpine::setSkin(const std::string& name) { hx::SkeletonAnimation::setSkin(qv_gbkToUtf8(name)); }

bool QVSpine::hasAnimation(const std::string& name) const { return getData().findAnimation(qv_gbkToUtf8(name)); }

bool QVSpine::hasSkin(const std::string& name) const {
    // Converted once before the loop, since the skins are stored in UTF-8.
    const std::string n = qv_gbkToUtf8(name);
    for (const std::string& s : getData().skins)
        if (s == n) return true;
    return false;
}

std::vector<std::string> QVSpine::getAnimations() const {
    std::vector<std::string> names;
    for (const hx::SkeletonAnimationData& a : getData().animations) names.push_back(qv_utf8ToGbk(a.name));
    return names;
}

std::vector<std::string> QVSpine::getSkins() const {
    std::vector<std::string> names;
    for (const std::string& s : getData().skins) names.push_back(qv_utf8ToGbk(s));
    return names;
}

std::map<std::string, float> QVSpine::getAnimationsTime() const {
    std::map<std::string, float> times;
    // The map sorts by GBK name and holds one entry per name, so a repeated name keeps the last
    // duration.
    for (const hx::SkeletonAnimationData& a : getData().animations) times[qv_utf8ToGbk(a.name)] = a.duration;
    return times;
}

// An empty name selects the events of all animations; an unknown one gives an empty list.
std::vector<QVEventTimeLine> QVSpine::getEvents(const std::string& animation) const {
    std::vector<QVEventTimeLine> out;
    const std::string wanted = qv_gbkToUtf8(animation);
    for (const hx::SkeletonAnimationData& a : getData().animations) {
        if (!wanted.empty() && a.name != wanted) continue;
        for (const hx::SkeletonEvent& e : a.events) {
            std::string text = e.stringValue;
            // At most one newline goes: two at the end leave one.
            if (!text.empty() && text.back() == '\n') text.pop_back();
            out.push_back({qv_utf8ToGbk(a.name), a.duration, qv_utf8ToGbk(e.name), e.time, qv_utf8ToGbk(text),
                           e.intValue, e.floatValue});
        }
    }
    return out;
}

std::string QVSpine::getSpineInfo() const {
    std::ostringstream info;
    int k = 0;
    // The printed index counts in the map's name order, not in the skeleton's own order.
    for (const auto& [name, duration] : getAnimationsTime()) {
        info << "animations[" << k++ << "]=" << name << ", duration=" << duration << "\r\n";
        int i = 0;
        for (const QVEventTimeLine& e : getEvents(name))
            info << "    event[" << i++ << "]; name=" << e.eventName << ", time=" << e.time << ", i=" << e.intValue
                 << ", f=" << e.floatValue << ", s=" << e.stringValue << "\r\n";
    }
    int n = 0;
    for (const std::string& skin : getSkins()) info << "skins[" << n++ << "]=" << skin << "\r\n";
    return info.str();
}
