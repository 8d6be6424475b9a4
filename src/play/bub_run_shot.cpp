// bub_run_shot.cpp - one shot of BubRun, from the release of the finger to
// the readiness for the next one.
//
// The board rules resolve the whole shot at the moment of firing (runSend
// ... runLine); everything after that only plays the result back as engine
// actions, reading the cells from the marks of the shot (freshMark pops,
// loneMark falls) and their colours from boardCopy, the board as it stood
// before the marked cells were emptied. Timeline of a shot:
//
//   fire ──flight t──> landing ──max(0.1|0.3, 0.15 + 0.1)──> pops and falls
//        ──T2 (the last removal)──> end of the shot ──0.1──> ready again
//
// Random draws after the firing, in this order: the falls (3 each, cell
// order), then one per sounding removal as it happens. Sprites leave their
// cell slot when their removal is scheduled, so a slot never points at a
// sprite on its way out; a sprite's tag carries its score and cell
// (score * 8192 + cell) until it is removed.
#include "engine/actions.h"  // Required for: the delays and the label's animation
#include "engine/sprite.h"   // Required for: hx::Sprite
#include "play/bub_fnt.h"    // Required for: BubFnt
#include "play/bub_move.h"   // Required for: BubMove
#include "play/bub_ray.h"    // Required for: BubRay (path, sendCell, colours)
#include "play/bub_run.h"
#include "play/bub_score.h"           // Required for: BubScore
#include "play/bub_time.h"            // Required for: BubTime
#include "play/bub_tutorial.h"        // Required for: BubTutorial2 (the second step of levels 2 and 4)
#include "play/game_bubble_time.h"    // Required for: the continue offer
#include "qvcore/log.h"               // Required for: __QVLOG
#include "qvframework/scene_stack.h"  // Required for: qv_scenePush
#include "qvwidgets/qv_label.h"       // Required for: QVLabel (floating scores)
#include "qvwidgets/qv_particle.h"    // Required for: QVParticle (the burst)
#include "qvwidgets/qv_sprite.h"      // Required for: QVSprite (the flying ball)
#include "state/game_data.h"          // Required for: GameData
#include "state/my.h"                 // Required for: My::mp3, My::fnt

namespace {

constexpr int kTagScore = 8192;  // tag = score * 8192 + cell (or colour for a bonus ball)
constexpr int kLoudMax = 11;     // above this many pops (or falls), every second one is silent

hx::Color4F toColor4F(hx::Color3B c, float alpha) {
    return {static_cast<float>(c.r) / 255, static_cast<float>(c.g) / 255, static_cast<float>(c.b) / 255, alpha};
}

}  // namespace

bool BubRun::eventSend() {
    if (!ready) return false;
    if (mode == 2 && move && move->moveFailed) return false;
    if (!ray || !canLand(ray->sendCell) || ray->pathNum < 1) return false;
    ready = 0;
    ++shots;
    ray->setVisible(false);
    if (fnt) {
        fnt->fntMinus();
        fnt->fntBub();
        fnt->setTick();
    }
    popped = runSend(ray->sendCell);
    record(score ? score->scoreNow : 0, static_cast<int>(yRow0));
    recordUnknow(unknowColor);
    boardCopy = board;
    freshYX();
    newRows = newH();
    if (mode == 2 && move) move->moveRows = newRows;
    if (isOK()) {
        won = 1;
        if (mode == 2 && move) move->moveWon = 1;
        if (mode == 0 && timer) timer->timeWon = 1;
    }
    runLine(newRows, boomLeft, fnt ? fnt->ballsLeft : 0);
    bombShot_ = oldLines[0] == kBomb;
    rainbowShot_ = oldLines[0] == kRainbow;
    landingRow_ = sendPos / kCols;
    picLineFreshAct();
    flyBall = ball(oldLines[0]);
    flyBall->setPosition(ray->path[0]);
    bubbleLayer->addChild(flyBall);
    after(sendAct(flyBall, ray->path, ray->pathNum), [this] { landing(); });
    return true;
}

void BubRun::landing() {
    if (ray) ray->setVisible(false);
    const float t = sendCollisionBegin(sendPos);
    My::mp3("collision.wav", false);
    bool revealed = false;
    if (unknowOn) {
        for (int q = 0; q < kCells; ++q) {
            if (isEmpty(unknowColor[q])) continue;
            revealed = true;
            unBall(q, boardCopy[q], 1);
        }
    }
    if (rainbowShot_) unBall(sendPos, boardCopy[sendPos], 2);
    unknowOpened = (revealed || rainbowShot_) && popped >= 1;
    const float wait = unknowOpened ? 0.3f : 0.1f;
    after(std::max(wait, t + 0.1f), [this] { popsAndFalls(); });
}

void BubRun::popsAndFalls() {
    // A shot that pops nothing can still sweep the last few bubbles off
    // (loneMark without freshMark): those are played as falls too, or they
    // would stay on screen after the model emptied them.
    bool falls = false;
    for (int q = 0; q < kCells && !falls; ++q) falls = loneMark[q] != 0;
    if (popped <= 0 && !falls) {
        after(0, [this] { endOfShot(); });
        return;
    }
    boomPlayed = 0;
    gainSum_ = 0;  // the gain of this shot, summed by the two passes below
    const float t1 = schedulePops();
    const float t2 = std::max(scheduleFalls(t1 / 2), t1);
    if (score) {
        score->gain = gainSum_;
        score->gainTime = t2 > 0 ? t2 : stepTime;  // a zero count-up time would divide by zero
        score->scoreNow += gainSum_;
    }
    after(t2, [this] { endOfShot(); });
}

// Pop delays: a bomb pops its row all at once after i / 11; otherwise by
// distance from the landing cell, d * i, staggered within one (truncated)
// distance by (k mod 5) * i / 5, k counting that distance's cells so far.
float BubRun::schedulePops() {
    const float i = popInterval;
    int total = 0;
    for (int q = 0; q < kCells; ++q) total += freshMark[q] ? 1 : 0;
    int perDistance[kMaxRows + kCols + 2] = {};
    float longest = 0;
    int n = 0;
    for (int q = 0; q < kCells; ++q) {
        if (!freshMark[q]) continue;
        const bool silent = total > kLoudMax && (n++ % 2) == 1;
        float delay = i / 11;
        if (!bombShot_) {
            const float d = distance(q, sendPos);
            const int k = ++perDistance[std::min(static_cast<int>(d), kMaxRows + kCols + 1)];
            delay = d * i + static_cast<float>(k % 5) * i / 5;
        }
        longest = std::max(longest, delay);
        queueRemoval(q, delay, silent);
    }
    return longest;
}

// The cell's bubble leaves its slot now, carrying its score and cell in its
// tag, and is removed after `delay`. A cell without a sprite adds nothing.
void BubRun::queueRemoval(int cell, float delay, bool silent) {
    hx::Sprite* sprite = cellSprite[cell];
    if (!sprite) return;
    const int s = scoreAdd(sprite, cell);
    gainSum_ += s;
    sprite->setTag(s * kTagScore + cell);
    cellSprite[cell] = nullptr;
    sprite->runAction(hx::Sequence::create(
        {hx::DelayTime::create(delay), hx::CallFunc::create([this, sprite, silent] { removeBubble(sprite, silent); })}));
}

float BubRun::scheduleFalls(float half) {
    int total = 0, n = 0;
    for (int q = 0; q < kCells; ++q) total += loneMark[q] ? 1 : 0;
    float longest = 0;
    for (int q = 0; q < kCells; ++q) {
        if (!loneMark[q]) continue;
        const bool silent = total > kLoudMax && (n++ % 2) == 1;
        const float f = jumpAct(q, rowNum, half);  // draws 3 even without a sprite, so the sequence stays the same
        longest = std::max(longest, f);
        queueRemoval(q, f, silent);
    }
    popped += total;
    return longest;
}

void BubRun::removeBubble(hx::Sprite* sprite, bool silent) {
    const bool bonus = sprite->getName() == kBonusName;
    const int tag = sprite->getTag();
    const int s = tag / kTagScore, cell = tag % kTagScore;
    const int colour = bonus ? cell : (cell < kCells ? boardCopy[cell] : 0);
    bool big = false;
    if (!bonus && bombShot_ && cell / kCols == landingRow_) {
        big = true;
        if (!boomPlayed) {
            boomPlayed = 1;
            ++boomSounds;
            My::mp3("boom.wav", false);
        }
    }
    if (!bonus && rainbowShot_ && cell == sendPos) big = true;
    const hx::Vec2 at = sprite->getPosition();
    burstAt(bonus ? viewLayer.get() : particleLayer, at, colour, big);
    if (!silent) {
        ++popSounds;
        removeSound();
    }
    floatScore(bonus ? at : at + hx::Vec2{0, yRow0 - yTop}, s, colour);
    if (big || colour == kUnknow) {
        sprite->stopAllActions();
        sprite->runAction(hx::Sequence::create({hx::ScaleTo::create(0.1f, 2), hx::ScaleTo::create(0.15f, 2.7f)}));
        sprite->runAction(hx::FadeOut::create(0.25f));
        sprite->runAction(hx::Sequence::create({hx::DelayTime::create(0.3f), hx::RemoveSelf::create()}));
    } else {
        sprite->removeFromParent();
    }
}

void BubRun::burstAt(hx::Node* parent, hx::Vec2 at, int colour, bool big) {
    QVParticle* p = parent ? QVParticle::create("particle/remove.plist") : nullptr;
    if (!p) return;
    if (big) {
        p->setTotalParticles(p->getTotalParticles() * 3);
        p->setEmissionRate(p->getEmissionRate() * 3);
    } else {
        const hx::Color3B c = BubRay::color(colour);
        p->setStartColor(toColor4F(c, p->getStartColor().a));
        p->setEndColor(toColor4F(c, p->getEndColor().a));
        p->setStartColorVar({0, 0, 0, 0});
        p->setEndColorVar({0, 0, 0, 0});
    }
    p->setPosition(at);
    p->setAutoRemoveOnFinish(true);
    parent->addChild(p);
}

// The label keeps the font's scale as its base: it pops to 1.15 times that
// and settles, fades over 1.8 s while rising by its own height, and goes at 2 s.
void BubRun::floatScore(hx::Vec2 at, int s, int colour) {
    if (!labelLayer) return;
    QVLabel* label = My::fnt(popFont, at);
    My::fntStr(label, s);
    label->setColor(BubRay::color(colour));
    const float base = label->getScale();
    const float rise = label->getContentSize().height * base;
    label->setScale(0);
    label->runAction(hx::Sequence::create({hx::ScaleTo::create(0.15f, 1.15f * base), hx::ScaleTo::create(0.1f, base)}));
    label->runAction(hx::FadeOut::create(1.8f));
    label->runAction(hx::MoveBy::create(1.8f, {0, rise}));
    label->runAction(hx::Sequence::create({hx::DelayTime::create(2), hx::RemoveSelf::create()}));
    labelLayer->addChild(label);
}

void BubRun::endOfShot() {
    if (shots == 1 && (level == 2 || level == 4)) {
        BubTutorial2* lesson = getParent() && bar ? BubTutorial2::create(this, bar) : nullptr;
        if (lesson) getParent()->addChild(lesson);
        else __QVLOG(__FILE__, __LINE__)("BubRun: no play scene or bar for the second lesson of level %d", level);
    }
    rowNum = newRows;
    if (won) {
        winEnd();
        return;
    }
    if (mode == 1 && (fnt ? fnt->ballsLeft : 0) <= 0 && GameData::getInstance()->addBall <= 0) outOfBalls();
    scrollAfterShot();
    touchTrueDel(0.1f);
    rayTrueDel(0.1f);
}

void BubRun::outOfBalls() {
    GameData* gd = GameData::getInstance();
    if (fnt) fnt->ballsLeft = 0;
    gd->addBall = 0;
    gd->outOfBalls = 1;
    gd->score = score ? score->scoreShown : 0;
    qv_scenePush(GameBubbleTime::createScene());
}

void BubRun::scrollAfterShot() {
    if (mode != 2 || !move) {
        yRow0 = setSy(rowNum);
        layerMove(false);
        return;
    }
    move->moveScore = score ? score->scoreNow : 0;
    // A board that shrank far enough scrolls back down at once, with the
    // descent paused for the scroll.
    if (yRow0 - static_cast<float>(rowNum - 2) * rowH >= yTop) {
        yRow0 = setSy(rowNum);
        const bool wasMoving = move->moving != 0;
        move->closeMov();
        const float d = layerMove(false);
        if (wasMoving)
            after(d + 0.1f, [this] {
                if (!move->moveFailed && !move->moveWon) move->moveBegin();
            });
    }
}
