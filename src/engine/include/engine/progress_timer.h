// engine/progress_timer.h - a progress bar: shows part of a sprite by percentage.
//
// ProgressTimer wraps a sprite (kept, not added as a child) and draws only
// the part of its picture that the percentage uncovers. Its content size is
// the sprite's, its anchor (0.5, 0.5); it is tinted by its own displayed
// colour and opacity times the sprite's colour and opacity, and follows the
// sprite's flip flags and the frame's trim and rotation.
//
// Bar geometry, in fractions of the content size (0..1 on each axis): on
// axis i the visible extent is (1 - rate_i) + rate_i * percent / 100, centred
// on midpoint_i and pushed back inside 0..1 where it sticks out. So
//   midpoint (0, y), rate (1, 0): fills from the left edge to the right
//   midpoint (1, y), rate (1, 0): fills from the right edge to the left
//   midpoint (x, 0), rate (0, 1): fills from the bottom up
//   midpoint (0.5, 0.5), rate (1, 1): grows from the centre on both axes
// Reverse direction mirrors the midpoint on every axis that changes, so the
// bar fills from the other end. Only the bar type exists (no radial sweep).
//
//   auto* bar = hx::ProgressTimer::create(hx::Sprite::createWithSpriteFrameName("p5-16.png"));
//   bar->setMidpoint({0, 0.5f});
//   bar->setBarChangeRate({1, 0});
//   bar->setPercentage(40);       // the left 40 % shows
//   bar->runAction(hx::ProgressTo::create(0.5f, 100));
//
// Dependencies: node, sprite, renderer, actions (ProgressTarget). Lifetime: a
// Ref like every node; it retains its sprite. Main thread only.
#pragma once

#include "engine/actions.h"  // Required for: ProgressTarget (ProgressTo drives the percentage)
#include "engine/node.h"     // Required for: Node (the progress timer is one)
#include "engine/ref.h"      // Required for: RefPtr (the wrapped sprite)
#include "engine/types.h"    // Required for: Vec2, Rect

namespace hx {

class Sprite;

enum class ProgressType { Bar };  // the only kind drawn so far

class ProgressTimer : public Node, public ProgressTarget {
public:
    static ProgressTimer* create(Sprite* sprite);  // autoreleased; type Bar, 0 %, midpoint (0.5, 0.5), rate (1, 1); a null sprite draws nothing

    void setSprite(Sprite* sprite);  // retains it; the content size follows it
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(ProgressType t);
    ProgressType getType() const { return type_; }
    void setPercentage(float percent) override;  // clamped to 0..100
    float getPercentage() const override { return percent_; }
    void setMidpoint(Vec2 m);  // fractions of the content size, each clamped to 0..1
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);  // per axis 0 (does not change) .. 1 (grows with the percentage), clamped
    Vec2 getBarChangeRate() const { return rate_; }
    void setReverseDirection(bool reverse);  // fills from the other end
    bool isReverseDirection() const { return reverse_; }

    Rect visibleRect() const;  // the uncovered part in node space (points); size 0 when nothing shows
    void draw(Renderer& r, const AffineTransform& world) override;

protected:
    ProgressTimer();

private:
    RefPtr<Sprite> sprite_;
    ProgressType type_ = ProgressType::Bar;
    float percent_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    bool reverse_ = false;
};

}  // namespace hx
