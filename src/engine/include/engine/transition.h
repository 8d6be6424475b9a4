// engine/transition.h - scenes that bring one scene in and take another out.
//
// A transition is pushed or replaced like any scene. While it runs it draws
// the outgoing scene (the one running when it was made) and the incoming one;
// when its time is up it replaces itself by the incoming scene, which is then
// the running scene without entering a second time. The outgoing scene exits
// at the end, and is cleaned up when the change that brought the transition
// asked for it (a replace or a pop, not a push).
//
//   director.pushScene(hx::TransitionSlideIn::create(0.5f, next, hx::Edge::Left));
//
// Kinds: slide-in from each edge (both scenes move, the new one comes from
// that edge), and a page turn forward (the old page folds away to the left,
// uncovering the new one) or backward (the new page unfolds over the old one).
// Touches reach neither scene while a transition runs.
//
// Dependencies: scene, director. Main thread only.
#pragma once

#include "engine/scene.h"

namespace hx {

enum class Edge { Left, Right, Top, Bottom };

class TransitionScene : public Scene {
public:
    bool isTransition() const override { return true; }
    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }
    float progress() const;  // 0 .. 1

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& r, const AffineTransform& parentWorld, bool parentDirty) override;

protected:
    TransitionScene() = default;
    ~TransitionScene() override;
    bool initWith(float duration, Scene* in);
    virtual void apply(float t) = 0;  // places the two scenes for progress t
    virtual bool inOnTop() const { return true; }
    void finish();

    Scene* in_ = nullptr;   // retained
    Scene* out_ = nullptr;  // retained
    float duration_ = 0;
    float elapsed_ = 0;
    bool cleanupOut_ = false;
    bool finished_ = false;
};

class TransitionSlideIn : public TransitionScene {
public:
    static TransitionSlideIn* create(float duration, Scene* in, Edge from);

protected:
    void apply(float t) override;
    Edge from_ = Edge::Left;
};

class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float duration, Scene* in, bool backward);

protected:
    void apply(float t) override;
    bool inOnTop() const override { return backward_; }
    bool backward_ = false;
};

}  // namespace hx
