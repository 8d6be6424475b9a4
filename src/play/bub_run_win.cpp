// bub_run_win.cpp - the end of the shot that cleared the board: the bonus
// balls and the way to the result screen.
//
// n bonus balls are thrown from the launcher: ball 0 is the launcher ball,
// ball 1 the next ball, the others random colours that appear at the next
// ball's slot. Each is a bubble of the root view layer (screen space) named
// Bub2d::kBonusName, whose tag holds colour + score * 8192. Draws per ball,
// all of one ball before the next: (balls 2..: colour, x shift), score
// factor, delay, duration, dx, dy, jump height.
#include <algorithm>  // Required for: std::max

#include "board/qv_rand.h"   // Required for: qv_randInt, qv_randFloat
#include "engine/actions.h"  // Required for: the throw
#include "engine/sprite.h"   // Required for: hx::Sprite
#include "play/bub_fnt.h"    // Required for: BubFnt (the count-down of the balls left)
#include "play/bub_ray.h"    // Required for: BubRay (hidden)
#include "play/bub_run.h"
#include "play/bub_score.h"        // Required for: BubScore (the bonus gain)
#include "play/bub_time.h"         // Required for: BubTime (balls from the time left; the bar stops)
#include "qvframework/geometry.h"  // Required for: qv_vsWidth
#include "qvwidgets/qv_sprite.h"   // Required for: QVSprite (Bub2d::ball)
#include "state/game_data.h"       // Required for: GameData::addBall
#include "state/my.h"              // Required for: My::mp3

namespace {

constexpr int kTagScore = 8192;
constexpr float kResultDelay = 2.4f;  // seconds from the last bonus ball to the result screen

void hide(hx::Node* node) {
    if (node) node->setVisible(false);
}

}  // namespace

void BubRun::winEnd() {
    const int n = (mode == 0 && timer) ? timer->unitsLeft() : (fnt ? fnt->ballsLeft : 0) + GameData::getInstance()->addBall;
    if (mode == 2) {
        bubbleLayer->runAction(hx::MoveTo::create(0.6f, {bubbleLayer->getPosition().x, 0}));
    } else {
        yRow0 = setSy(rowNum);
        layerMove(false);
    }
    const float t = winBonus(n + 2);
    if (score) {
        score->gain = gainSum_;
        score->gainTime = t * 0.7f;
        score->scoreNow += gainSum_;
        score->winCount = 1;
    }
    if (fnt) {
        fnt->winDown = 1;
        fnt->winTime = t * 0.8f;
        fnt->setTick();
    }
    if (mode == 0 && timer) {
        timer->stopSec = t;
        timer->timeStopped = 1;
    }
    hide(ray);
    after(t + kResultDelay, [this] { callWin(); });
}

float BubRun::winBonus(int n) {
    hide(ray);
    hide(sendBall);
    hide(sendGlow);
    hide(nextBall);
    gainSum_ = 0;
    float longest = 0;
    for (int i = 0; i < n; ++i) {
        if (i < 2) {
            longest = std::max(longest, throwBonus(i, lines[i], i == 0 ? sendXY : nextXY, false));
            continue;
        }
        const int colour = qv_randInt(0, colorKinds - 1);
        const hx::Vec2 at = nextXY + hx::Vec2{static_cast<float>(qv_randInt(0, 25)), 0};
        longest = std::max(longest, throwBonus(i, colour, at, true));
    }
    My::mp3("throw.wav", false);
    return longest;
}

float BubRun::throwBonus(int i, int colour, hx::Vec2 at, bool hidden) {
    hx::Sprite* b = ball(colour);
    b->setPosition(at);
    if (hidden) b->setOpacity(0);
    b->setName(kBonusName);
    const int s = scoreAdd(b, colour);
    gainSum_ += s;
    b->setTag(colour + s * kTagScore);
    const float delay = static_cast<float>(i) * 0.1f + qv_randFloat(0, 0.1f);
    const float duration = qv_randFloat(0.9f, 1.1f);
    float dx = qv_randFloat(2 * rowH, 2 * qv_vsWidth() / 3);
    if (i == 0) dx /= static_cast<float>(std::max(colorKinds, 1));
    const float dy = qv_randFloat(rowH, 4 * rowH);
    const float height = qv_randFloat(4 * rowH, 6 * rowH);
    b->runAction(hx::Sequence::create({hx::DelayTime::create(delay), hx::CallFunc::create([b] { b->setOpacity(255); }),
                                       hx::JumpBy::create(duration, {dx, dy}, height, 1),
                                       hx::CallFunc::create([this, b] { removeBubble(b, false); })}));
    viewLayer->addChild(b);
    return delay + duration;
}
