// The screens' recurring animations, as engine actions with fixed constants.
#include <algorithm>

#include "board/qv_rand.h"
#include "engine/actions.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "qvframework/geometry.h"
#include "qvwidgets/composite_actions.h"
#include "state/my.h"

namespace My {

namespace {

// cloudAct puts this tag on its drift action and its half-second check looks the action up by it,
// so both places must use the same value.
constexpr int kCloudSpeedTag = 1;

// k = 10 is neutral: 10 / 10 = 1. In the pops, k = 12 makes both the growing time and the peak
// scale 1.2 times as large.
float strength(int k) { return static_cast<float>(k) / 10.0f; }

// (a / 2) over the larger of the whole-number content width and height.
float breath(const hx::Node* node, int a) {
    // a / 2 is an integer division, so a = 15 on a 200 x 80 node gives 7 / 200 = 0.035. A size
    // that truncates to 0 gives no movement instead of a division by zero.
    const hx::Size s = node->getContentSize();
    const int larger = std::max(static_cast<int>(s.width), static_cast<int>(s.height));
    return larger > 0 ? static_cast<float>(a / 2) / static_cast<float>(larger) : 0.0f;
}

// The delay stands outside the repeated pair, so it is waited once and not in every round.
void runForeverAfter(hx::Node* node, float delay, hx::FiniteTimeAction* first, hx::FiniteTimeAction* second) {
    auto* loop = hx::RepeatForever::create(QVSequence::createWithTwoActions(first, second));
    node->runAction(QVSequence::createWithTwoActions(hx::DelayTime::create(delay), loop));
}

}  // namespace

// The x and y values are absolute scales, not factors of the node's present scale as in the pops.
hx::FiniteTimeAction* sequence(float d, float t1, float x1, float y1, float t2, float x2, float y2, float t3, float x3, float y3) {
    return QVSequence::create({hx::DelayTime::create(d), hx::ScaleTo::create(t1, x1, y1),
                               hx::ScaleTo::create(t2, x2, y2), hx::ScaleTo::create(t3, x3, y3)});
}

// The resting scale is read before it is set to 0, because it is the target of the last step. With
// delay 0.2 and k = 10 the node grows to 1.15 times that scale in 0.15 s, settles in 0.1 s, and
// 0.45 is returned. The length is the same without a node.
float pop2(hx::Node* node, float delay, int k) {
    const float grow = 0.15f * strength(k);
    if (node) {
        const float sx = node->getScaleX(), sy = node->getScaleY();
        node->setScale(0);
        node->runAction(QVSequence::create({hx::DelayTime::create(delay),
                                            hx::ScaleTo::create(grow, sx * 1.15f * strength(k), sy * 1.15f * strength(k)),
                                            hx::ScaleTo::create(0.1f, sx, sy)}));
    }
    return delay + grow + 0.1f;
}

namespace {

// Goes from the peak down to 0.9 of the resting scale and then back to it, two steps of 0.1 s that
// make up the 0.2 in the result. Without fromZero the node stays visible at its present scale
// during the delay.
float popSettle(hx::Node* node, float delay, int k, float peak, bool fromZero) {
    const float grow = 0.15f * strength(k);
    if (node) {
        const float sx = node->getScaleX(), sy = node->getScaleY();
        if (fromZero) node->setScale(0);
        node->runAction(QVSequence::create(
            {hx::DelayTime::create(delay), hx::ScaleTo::create(grow, sx * peak * strength(k), sy * peak * strength(k)),
             hx::ScaleTo::create(0.1f, 0.9f * sx, 0.9f * sy), hx::ScaleTo::create(0.1f, sx, sy)}));
    }
    return delay + grow + 0.2f;
}

}  // namespace

float pop3(hx::Node* node, float delay, int k) { return popSettle(node, delay, k, 1.15f, true); }

float quik(hx::Node* node, float delay, int k) { return popSettle(node, delay, k, 1.1f, false); }

// The resting scale is read at the call, not after the delay. Call this before a pop that starts
// from zero, since afterwards it would read 0. With a = 20, b = 10 and a node 200 wide and 80
// high, r is 10 / 200 = 0.05: down to 0.95 in 1.8 s, up to 1.05 in 1.2 s.
void even(hx::Node* node, float delay, int a, int b) {
    if (!node) return;
    const float sx = node->getScaleX(), sy = node->getScaleY(), r = breath(node, a), tb = static_cast<float>(b);
    runForeverAfter(node, delay, hx::ScaleTo::create(0.18f * tb, (1 - r) * sx, (1 - r) * sy),
                    hx::ScaleTo::create(0.12f * tb, (1 + r) * sx, (1 + r) * sy));
}

// Width and height move in opposite directions. On a 200 x 100 node with a = 20, r = 10 / 200 =
// 0.05 and q = 10 / 100 = 0.1, so the scale swings between (0.95, 1.1) and (1.05, 0.9), 10 points
// on either axis.
void cross(hx::Node* node, float delay, int a, int b) {
    if (!node) return;
    const float sx = node->getScaleX(), sy = node->getScaleY(), r = breath(node, a), tb = static_cast<float>(b);
    const float h = node->getContentSize().height;
    const float q = h > 0 ? static_cast<float>(a / 2) / h : 0.0f;
    runForeverAfter(node, delay, hx::ScaleTo::create(0.18f * tb, (1 - r) * sx, (1 + q) * sy),
                    hx::ScaleTo::create(0.12f * tb, (1 + r) * sx, (1 - q) * sy));
}

void cloudAct(hx::Sprite* sprite, float low, float high) {
    // The sprite must already have its parent. The parent's size is copied here, so a later resize
    // does not move the wrap edge.
    if (!sprite || !sprite->getParent()) return;
    const hx::Size parent = sprite->getParent()->getContentSize();
    // At speed 1 the sprite crosses one visible width in 12 s. The Speed wrapper lets the check
    // below change the pace, between 24 s at 0.5 and 6 s at 2, without building a new move.
    auto* drift = hx::Speed::create(hx::RepeatForever::create(hx::MoveBy::create(12, {qv_vsWidth(), 0})), 1);
    drift->setTag(kCloudSpeedTag);
    sprite->runAction(drift);
    auto* check = hx::CallFunc::create([sprite, parent, low, high] {
        const float w = sprite->getContentSize().width;
        // The position counts as the sprite's centre. With a parent 1000 wide and a sprite 200
        // wide, it wraps once x reaches 1100 and starts again at -100, just outside the left edge.
        if (sprite->getPosition().x - w / 2 < parent.width) return;  // still on screen
        sprite->setPosition({-w / 2, qv_randFloat(low, high) * parent.height});
        if (auto* speed = dynamic_cast<hx::Speed*>(sprite->getActionByTag(kCloudSpeedTag)))
            speed->setSpeed(qv_randFloat(0.5f, 2.0f));
    });
    sprite->runAction(hx::RepeatForever::create(QVSequence::createWithTwoActions(hx::DelayTime::create(0.5f), check)));
}

}  // namespace My
