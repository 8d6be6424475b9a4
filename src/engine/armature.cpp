/*
 * Builds a character as a node with one child sprite per bone and plays named movements on it by
 * switching the picture each bone shows. The armature copies its data from the manager when it is
 * set up, and the animation object steps through whole frames of that copy as the scheduled update
 * feeds it time. Each frame entered sets the bone displays first and then sends events. Callbacks
 * may start, stop or pause playback, so a generation counter tells the running loop whether to
 * carry on.
 */
#include "engine/armature.h"

#include <algorithm>  // Required for: std::clamp, std::max
#include <cmath>      // Required for: std::fmod (dropping whole passes)

#include "engine/sprite.h"         // Required for: Sprite (one per bone)
#include "engine/texture_cache.h"  // Required for: SpriteFrameCache (the displays' pictures)
#include "engine_log.h"

namespace hx {

namespace {

constexpr double kFrameTolerance = 1e-4;  // 60 steps of 1/60 s make 60 frames despite rounding
const std::string kNoMovement;

}  // namespace

// [SECTION] Armature

Armature* Armature::create(const std::string& name) {
    auto* a = new Armature();
    return autoreleased(a, a->initWithName(name));
}

Armature::~Armature() {
    // Others may still hold the animation after the armature is gone; the cleared owner is what
    // its methods test before they reach for armature data.
    if (animation_) animation_->owner_ = nullptr;
}

bool Armature::initWithName(const std::string& name) {
    armatureName_ = name;
    auto* anim = new ArmatureAnimation(this);
    animation_ = anim;
    anim->release();  // animation_ holds the only reference
    const ArmatureDataManager& m = ArmatureDataManager::instance();
    if (const ArmatureData* d = m.getArmatureData(name)) {
        // A copy, not a pointer: removing the document from the manager later leaves this
        // armature's bones and movements intact. The animation keeps a pointer into
        // animationData_, so its movements must not be reallocated afterwards.
        data_ = *d;
    } else {
        engineLog("no armature named '%s' is loaded; it stays empty", name.c_str());
        data_.name = name;
    }
    if (const AnimationData* a = m.getAnimationData(name)) animationData_ = *a;
    setCascadeOpacityEnabled(true);  // fading or tinting the armature reaches its bones
    setCascadeColorEnabled(true);
    buildBones();
    scheduleUpdate();
    return true;
}

void Armature::buildBones() {
    for (size_t i = 0; i < data_.bones.size(); ++i) {
        const ArmatureBoneData& b = data_.bones[i];
        Sprite* s = Sprite::create();
        s->setName(b.name);
        s->setPosition(b.position);
        addChild(s, b.z);
        boneSprites_.emplace_back(s);
        // Starting at -1 instead would make a bone without displays look already hidden, and the
        // early return would skip setVisible.
        boneDisplay_.push_back(-2);  // nothing chosen yet: the change below always applies
        const int count = static_cast<int>(b.displays.size());
        // With 2 displays, a default index of 5 falls back to 0; with no displays the result is
        // -1, which hides the bone.
        changeBoneDisplay(i, b.displayIndex >= 0 && b.displayIndex < count ? b.displayIndex : (count ? 0 : -1));
    }
}

void Armature::changeBoneDisplay(size_t bone, int displayIndex) {
    if (bone >= boneSprites_.size()) return;
    const std::vector<ArmatureDisplayData>& displays = data_.bones[bone].displays;
    // Out-of-range indexes, negative ones included, collapse to -1, the one value stored for a
    // hidden bone.
    if (displayIndex < 0 || displayIndex >= static_cast<int>(displays.size())) displayIndex = -1;
    if (boneDisplay_[bone] == displayIndex) return;
    boneDisplay_[bone] = displayIndex;
    Sprite* s = boneSprites_[bone].get();
    s->setVisible(displayIndex >= 0);
    if (displayIndex < 0) return;
    const std::string& picture = displays[static_cast<size_t>(displayIndex)].name;
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(picture);
    // The insert succeeds once per picture name, so a missing picture that a looping movement
    // keeps asking for is logged once per armature.
    if (!frame && reported_.insert(picture).second)
        engineLog("armature '%s': picture '%s' is not in the sprite-frame cache", armatureName_.c_str(), picture.c_str());
    s->setSpriteFrame(frame);
    const ArmatureTextureData* t = ArmatureDataManager::instance().getTextureData(picture);
    // Pictures differ in pivot, so the anchor is set anew with each change; without texture data
    // it is the centre.
    s->setAnchorPoint(t ? t->pivot : Vec2{0.5f, 0.5f});
}

Sprite* Armature::getBone(const std::string& name) const {
    for (const RefPtr<Sprite>& s : boneSprites_)
        if (s->getName() == name) return s.get();
    return nullptr;
}

int Armature::getBoneDisplayIndex(const std::string& bone) const {
    for (size_t i = 0; i < data_.bones.size(); ++i)
        if (data_.bones[i].name == bone) return boneDisplay_[i];
    // The same -1 stands for an unknown bone and for a hidden one.
    return -1;
}

Rect Armature::getBoundingBox() const {
    bool any = false;
    Rect box;
    for (size_t i = 0; i < boneSprites_.size(); ++i) {
        const Sprite* s = boneSprites_[i].get();
        if (boneDisplay_[i] < 0 || !s->getSpriteFrame()) continue;
        const Rect r = s->getBoundingBox();
        // The first box is taken as it is; a union with the default Rect could stretch the result
        // towards the origin.
        box = any ? box.unionWith(r) : r;
        any = true;
    }
    // With nothing to show, the box is a point at the armature's position, in parent space like
    // the normal result.
    if (!any) return {position_, Size{}};
    return nodeToParentTransform().applyRect(box);
}

void Armature::update(float dt) { animation_->update(dt); }

// [SECTION] ArmatureAnimation

bool ArmatureAnimation::play(const std::string& movementName, MovementLoop loop) {
    const MovementData* m = owner_ ? owner_->animationData_.findMovement(movementName) : nullptr;
    if (!m) {
        engineLog("armature '%s' has no movement '%s'", owner_ ? owner_->armatureName_.c_str() : "?", movementName.c_str());
        return false;
    }
    return start(m, loop);
}

bool ArmatureAnimation::playWithIndex(int index, MovementLoop loop) {
    const int count = getMovementCount();
    if (index < 0 || index >= count) {
        engineLog("armature '%s' has no movement %d (it has %d)", owner_ ? owner_->armatureName_.c_str() : "?", index, count);
        return false;
    }
    // Without an owner the count is 0, so the range check above has already turned down the call
    // and owner_ is set here.
    return start(&owner_->animationData_.movements[static_cast<size_t>(index)], loop);
}

bool ArmatureAnimation::start(const MovementData* m, MovementLoop loop) {
    movement_ = m;
    loopMode_ = loop;
    time_ = 0;
    frame_ = 0;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    // The first frame is shown at once, but the Start event and the events of frame 0 wait for the
    // next update, after the caller of play has returned.
    startPending_ = true;
    ++generation_;
    enterFrame(false);
    return true;
}

void ArmatureAnimation::stop() {
    playing_ = false;
    paused_ = false;
    startPending_ = false;
    // Ends an update loop that is in the middle of a callback. The movement and the pose stay, so
    // gotoFrame still works after a stop.
    ++generation_;
}

void ArmatureAnimation::pause() {
    if (playing_) paused_ = true;
}

void ArmatureAnimation::resume() { paused_ = false; }

void ArmatureAnimation::gotoFrame(int frame) {
    if (!movement_) return;
    // With a duration of 10, frame 25 becomes 9 and -3 becomes 0. A duration of 0 counts as one
    // frame.
    frame_ = std::clamp(frame, 0, std::max(movement_->duration, 1) - 1);
    time_ = frame_;
    enterFrame(false);
}

const std::string& ArmatureAnimation::getCurrentMovementID() const { return movement_ ? movement_->name : kNoMovement; }

int ArmatureAnimation::getMovementCount() const {
    return owner_ ? static_cast<int>(owner_->animationData_.movements.size()) : 0;
}

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
    std::vector<std::string> names;
    if (owner_)
        for (const MovementData& m : owner_->animationData_.movements) names.push_back(m.name);
    return names;
}

bool ArmatureAnimation::loops() const {
    if (loopMode_ == MovementLoop::Once) return false;
    if (loopMode_ == MovementLoop::Forever) return true;
    return movement_->loop;
}

bool ArmatureAnimation::unchanged(unsigned generation) const {
    // The generation catches a callback that restarted even the same movement, where the playing
    // and paused flags alone would look untouched.
    return owner_ && generation == generation_ && playing_ && !paused_;
}

bool ArmatureAnimation::sendMovement(MovementEventType type) {
    if (!onMovement_) return true;
    const unsigned gen = generation_;
    const MovementCallback fn = onMovement_;  // the callback may replace itself
    fn(MovementEvent{owner_, type, movement_->name});
    return unchanged(gen);
}

// Shows frame_ on every bone; with events, then sends the frame events of the
// key frames that start on it, in bone order.
bool ArmatureAnimation::enterFrame(bool withEvents) {
    if (!owner_ || !movement_) return false;
    // Events are gathered while the bones change and sent afterwards, so a callback sees the
    // complete pose of the frame.
    std::vector<FrameEvent> events;
    const std::vector<ArmatureBoneData>& bones = owner_->data_.bones;
    for (size_t i = 0; i < bones.size(); ++i) {
        const MovementBoneData* mb = movement_->findBone(bones[i].name);
        if (!mb || mb->frames.empty()) {
            owner_->changeBoneDisplay(i, -1);  // left out of this movement
            continue;
        }
        // The last key at or before frame_ wins, which relies on the keys being in ascending
        // order: with keys at 0, 5 and 10, frame 7 uses 5. Before the first key, the first one
        // applies.
        const MovementFrameData* key = &mb->frames.front();
        for (const MovementFrameData& k : mb->frames)
            if (k.frameIndex <= frame_) key = &k;
        owner_->changeBoneDisplay(i, key->displayIndex);
        if (withEvents && key->frameIndex == frame_ && !key->event.empty())
            events.push_back(FrameEvent{owner_, bones[i].name, key->event, frame_});
    }
    if (!withEvents || events.empty() || !onFrame_) return true;
    const unsigned gen = generation_;
    for (const FrameEvent& e : events) {
        const FrameCallback fn = onFrame_;
        fn(e);
        if (!unchanged(gen)) return false;
    }
    return true;
}

// Enters the next frame: wraps a looping movement, ends one that does not.
bool ArmatureAnimation::stepFrame() {
    const int duration = std::max(movement_->duration, 1);
    if (frame_ + 1 < duration) {
        ++frame_;
        return enterFrame(true);
    }
    if (!loops()) {
        time_ = frame_ = duration - 1;
        // The state is settled before the callback, so a play called from it is not overwritten on
        // return. The false result ends the current update either way.
        playing_ = false;
        complete_ = true;
        sendMovement(MovementEventType::Complete);
        return false;
    }
    // Subtracting keeps the part of a frame already elapsed: at duration 10, time 10.3 becomes
    // 0.3. It comes before the callback because a play in there resets the clock.
    time_ -= duration;
    frame_ = 0;
    return sendMovement(MovementEventType::LoopComplete) && enterFrame(true);
}

void ArmatureAnimation::update(float dt) {
    if (!owner_ || !movement_ || !playing_ || paused_) return;
    RefPtr<Armature> keep(owner_);  // a callback may remove the armature from its parent
    if (startPending_) {
        startPending_ = false;
        // Start goes out before the events of the first frame, and a callback that stops, pauses
        // or restarts playback ends this update before time is added.
        if (!sendMovement(MovementEventType::Start) || !enterFrame(true)) return;
    }
    // Time is counted in frames at 60 per second: a step of 1/60 s at scale 0.5 and speed 1 adds
    // half a frame.
    time_ += static_cast<double>(dt) * 60.0 * movement_->speedScale * speed_;
    const double duration = std::max(movement_->duration, 1);
    if (loops() && time_ - frame_ > 2 * duration)  // a very long step: skip the whole passes in between
        time_ = frame_ + std::fmod(time_ - frame_, duration);
    // Frames are entered one by one, so a step that spans several of them still sends the events
    // of those in between.
    while (frame_ + 1 <= time_ + kFrameTolerance)
        if (!stepFrame()) break;
}

}  // namespace hx
