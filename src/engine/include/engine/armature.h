// engine/armature.h - a node of bones that plays frame-by-frame movements.
//
// Armature::create(name) builds the armature that ArmatureDataManager holds
// under that armature name: one child sprite per bone (named after the bone,
// at the bone's position and z), showing the bone's current display, a
// picture taken from the sprite-frame cache by name and anchored at the
// texture data's pivot (default its centre). Positions are points in the
// armature's own space, where the armature's position is the origin. Its
// opacity and colour cascade to the bones.
//
// ArmatureAnimation (getAnimation()) plays one movement at a time. Frame
// timing: a movement lasts max(dr, 1) frames, frame f showing from
// f / (sc * 60 * speed) seconds on; the armature's update advances it, so it
// moves only while the armature is in a running scene. On each bone, the
// last key frame at or before the current frame says which display shows
// (before the first key frame: the first key frame's display); bones the
// movement leaves out are hidden while it plays.
//
// Events run from the update, never from inside play(): the Start event and
// frame 0's events arrive on the first update after play(). Per frame entered,
// in order: at the wrap of a looping movement LoopComplete, then the frame
// events of the frame's key frames (document bone order). A movement that
// does not loop stays on its last frame and sends Complete once it has shown
// its last frame for a whole frame. Callbacks may play, stop or pause (what
// was left of the step is dropped then) and may remove the armature. A step
// longer than two passes of a looping movement skips the whole passes in
// between, with their events.
//
//   auto* a = hx::Armature::create("hero");
//   a->getAnimation()->setFrameEventCallFunc([](const hx::FrameEvent& e) { hit(e.name); });
//   a->getAnimation()->playWithIndex(0);
//
// Dependencies: node, sprite, texture_cache, armature_data. Lifetime: the
// armature owns its animation and a copy of its data. Main thread only.
#pragma once

#include <functional>  // Required for: std::function (event callbacks)
#include <set>         // Required for: std::set (missing pictures reported once)
#include <string>      // Required for: std::string
#include <vector>      // Required for: std::vector

#include "engine/armature_data.h"  // Required for: ArmatureData, AnimationData, MovementData
#include "engine/node.h"           // Required for: Node (the armature is one)
#include "engine/ref.h"            // Required for: Ref, RefPtr
#include "engine/sprite.h"         // Required for: Sprite (RefPtr members need the complete type)

namespace hx {

class Armature;

enum class MovementEventType { Start, Complete, LoopComplete };

struct MovementEvent {
    Armature* armature = nullptr;
    MovementEventType type = MovementEventType::Start;
    std::string movementID;  // the movement's name
};

struct FrameEvent {
    Armature* armature = nullptr;
    std::string bone;    // the bone whose key frame names the event
    std::string name;    // the "evt" text
    int frameIndex = 0;  // the key frame's frame
};

enum class MovementLoop { AsDocument, Once, Forever };  // the "lp" of the movement, or an override

class ArmatureAnimation : public Ref {
public:
    using MovementCallback = std::function<void(const MovementEvent&)>;
    using FrameCallback = std::function<void(const FrameEvent&)>;

    // [SECTION] Playing
    bool play(const std::string& movementName, MovementLoop loop = MovementLoop::AsDocument);  // starts at frame 0; false (and a message) for an unknown name, nothing changes then
    bool playWithIndex(int index, MovementLoop loop = MovementLoop::AsDocument);  // the index-th movement in document order; false (and a message) out of range
    void stop();   // stays on the frame shown; isPlaying() false; no event
    void pause();  // holds the current frame until resume()
    void resume();
    void setSpeedScale(float s) { speed_ = s > 0 ? s : 0; }  // multiplies the document's rate; 0 holds the frame
    float getSpeedScale() const { return speed_; }
    void gotoFrame(int frame);  // shows that frame of the current movement (clamped) without events; keeps playing or not

    // [SECTION] State
    bool isPlaying() const { return playing_ && !paused_; }  // false before any play, when paused, stopped or complete
    bool isPaused() const { return paused_; }
    bool isComplete() const { return complete_; }        // a movement that does not loop reached its end
    const std::string& getCurrentMovementID() const;     // "" before any play
    int getCurrentFrameIndex() const { return frame_; }  // 0 .. duration-1
    int getMovementCount() const;
    std::vector<std::string> getMovementNames() const;                    // document order
    const MovementData* getCurrentMovement() const { return movement_; }  // null before any play

    // [SECTION] Callbacks
    void setMovementEventCallFunc(MovementCallback fn) { onMovement_ = std::move(fn); }
    void setFrameEventCallFunc(FrameCallback fn) { onFrame_ = std::move(fn); }

    void update(float dt);  // the armature calls it each frame; dt in seconds

private:
    friend class Armature;
    explicit ArmatureAnimation(Armature* owner) : owner_(owner) {}
    bool start(const MovementData* m, MovementLoop loop);
    bool stepFrame();                  // enters the next frame; false when the step must end
    bool enterFrame(bool withEvents);  // shows frame_ and, when asked, sends its events; false when a callback changed what plays
    bool sendMovement(MovementEventType type);  // false when the callback changed what plays
    bool unchanged(unsigned generation) const;  // still the same pass, playing and not paused
    bool loops() const;

    Armature* owner_;  // not retained: the armature owns this object
    const MovementData* movement_ = nullptr;
    MovementLoop loopMode_ = MovementLoop::AsDocument;
    double time_ = 0;  // frames since frame 0 of the current pass
    int frame_ = 0;
    float speed_ = 1;
    bool playing_ = false, paused_ = false, complete_ = false;
    bool startPending_ = false;  // Start and frame 0's events not sent yet
    unsigned generation_ = 0;    // grows on every play and stop
    MovementCallback onMovement_;
    FrameCallback onFrame_;
};

class Armature : public Node {
public:
    static Armature* create(const std::string& name);  // autoreleased; an unknown name gives an empty armature and a message (never null)

    ArmatureAnimation* getAnimation() const { return animation_.get(); }
    const std::string& getArmatureName() const { return armatureName_; }
    Sprite* getBone(const std::string& name) const;  // the bone's sprite; null when unknown
    size_t getBoneCount() const { return boneSprites_.size(); }
    int getBoneDisplayIndex(const std::string& bone) const;  // the display the bone shows; -1 when hidden or unknown
    void changeBoneDisplay(size_t bone, int displayIndex);   // shows that display (-1 or out of range: hidden)
    Rect getBoundingBox() const;  // union of the shown displays in the parent's space; the position with size 0 when none shows

    void update(float dt) override;  // advances the animation

protected:
    Armature() = default;
    ~Armature() override;
    bool initWithName(const std::string& name);

private:
    friend class ArmatureAnimation;
    void buildBones();
    std::string armatureName_;
    ArmatureData data_;  // copies: removing the document does not disturb a live armature
    AnimationData animationData_;
    RefPtr<ArmatureAnimation> animation_;
    std::vector<RefPtr<Sprite>> boneSprites_;  // also children; held here too so removing children cannot leave them dangling
    std::vector<int> boneDisplay_;             // shown display per bone, -1 hidden
    std::set<std::string> reported_;           // missing pictures already named on stderr
};

}  // namespace hx
