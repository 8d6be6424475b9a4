// Bub2d: the board's animations - falls, undo, question marks turning back,
// the launcher queue, the shot's flight and landing - plus the removal sound
// and the score of a removed bubble.
//
// Everything is timed by engine actions started here; each function returns
// how long its animation takes, so the turn controller can schedule what
// comes next. Random draws go to the process-wide generator in the order the
// comments give (the board replays the same way for the same inputs).
#include "play/bub2d.h"

#include <algorithm>  // Required for: std::max, std::min, std::clamp
#include <string>     // Required for: sound names
#include <vector>     // Required for: action lists, restored cells

#include "board/qv_rand.h"         // Required for: qv_randInt, qv_randFloat, the generator status
#include "engine/actions.h"        // Required for: Sequence, Spawn, DelayTime, MoveTo, JumpTo, CallFunc, RemoveSelf
#include "qvframework/geometry.h"  // Required for: qv_vsHeight, qv_vsX
#include "qvwidgets/qv_sprite.h"   // Required for: QVSprite

namespace {

constexpr int kShakeActionTag = 0x5368;  // the landing push on a neighbour (a new one replaces it)
constexpr int kUndoSounds = 7;           // "undo1.wav" .. "undo7.wav"
constexpr float kWallEffectLife = 3;     // seconds a bounce effect's node stays after the ball got there

// Next "undo%d.wav" number: 1, 2, ... 7, 1, ... over the whole run of the program.
int nextUndoSound() {
    static int last = 0;
    last = last % kUndoSounds + 1;
    return last;
}

}  // namespace

// [SECTION] Falls

// Draws, in this order: extra drop rows, x offset, extra delay.
float Bub2d::jumpAct(int cell, int rows, float delay) {
    const bool inBoard = cell >= 0 && cell < kCells;
    hx::Sprite* s = inBoard ? cellSprite[cell] : nullptr;
    const hx::Vec2 from = s ? s->getPosition() : position(std::max(cell, 0));
    const int row = std::max(cell, 0) / kCols;
    float ty = rowY((rows + fallRowsA + row) / 2) - rowH * static_cast<float>(qv_randInt(fallRowsA, fallRowsB));
    ty = std::max(ty, sendXY.y + rowH + yTop - yRow0);  // never below the launcher
    float tx = from.x + static_cast<float>(qv_randInt(static_cast<int>(-cellW), static_cast<int>(cellW)));
    tx = std::clamp(tx, x0, x0 + 11 * cellW);
    // A bubble already below the floor (a scrolled board) rises to it at once.
    const float t = std::max(0.0f, (from.y - ty) / static_cast<float>(fallSpeed));
    const float wait = delay + static_cast<float>(qv_randInt(fallDelA, fallDelB));
    if (s) {
        if (hx::Node* parent = s->getParent()) parent->reorderChild(s, 0);
        s->runAction(hx::Sequence::create({hx::DelayTime::create(wait), hx::JumpTo::create(t + fallParticleDur, {tx, ty}, cellW, 1)}));
    }
    return wait + t + fallParticleDur;
}

// [SECTION] Undo

// The model restores the removed bubbles; they are the cells that were empty
// before undo() and hold a bubble after it, in cell order - the record's
// removed cells. One draw per restored bubble (its extra delay).
float Bub2d::cancel(int& score) {
    if (!canUndo()) return 0;
    const Plane before = board;
    const int r = undo(score);
    std::vector<int> back;
    for (int q = 0; q < kCells; ++q)
        if (isEmpty(before[q]) && !isEmpty(board[q])) back.push_back(q);
    if (back.empty()) {  // only the shot's own ball (or a lone bomb) goes
        if (r >= 0) bodySwitch(r, true);
        return 0.2f;
    }
    int minRow = kMaxRows;
    for (int q : back) minRow = std::min(minRow, q / kCols);
    float longest = 0;
    const float drop = qv_vsHeight();
    for (size_t k = 0; k < back.size(); ++k) {
        const int cell = back[k];
        const hx::Vec2 home = position(cell);
        QVSprite* s = ball(board[cell]);
        s->setPosition({home.x, home.y - drop});
        putCellSprite(cell, s);
        const float g = std::max(0.0f, static_cast<float>(cell / kCols - minRow) * 0.12f + qv_randFloat(0, 0.2f));
        s->runAction(hx::Sequence::create({hx::DelayTime::create(g), hx::MoveTo::create(0.35f, {home.x, home.y + 5}),
                                           hx::MoveTo::create(0.15f, {home.x, home.y - 10}), hx::MoveTo::create(0.2f, home)}));
        if ((k + 1) % 2 == 0) {  // even entries of the record (entry 0 is the shot's own ball)
            s->runAction(hx::Sequence::create({hx::DelayTime::create(g), hx::CallFunc::create([] {
                                                   My::mp3("undo" + std::to_string(nextUndoSound()) + ".wav", false);
                                               })}));
        }
        longest = std::max(longest, g + 0.35f);
    }
    return longest + 0.35f;
}

// The question marks the undone shot revealed turn back, last to first.
void Bub2d::cancelUnknow() {
    const std::vector<int>& reveals = lastReveals();
    for (auto it = reveals.rbegin(); it != reveals.rend(); ++it) {
        board[*it] = kUnknow;
        unBall(*it, kUnknow, 0);
    }
}

// [SECTION] Launcher queue

void Bub2d::picLineAct() {
    if (!launcherLayer) return;
    for (hx::Sprite** s : {&sendBall, &sendGlow, &nextBall}) {
        if (*s) (*s)->removeFromParent();
        *s = nullptr;
    }
    sendGlow = ballColor(lines[0]);
    sendGlow->setPosition(sendXY);
    launcherLayer->addChild(sendGlow);
    sendBall = ball(lines[0]);
    sendBall->setPosition(sendXY);
    launcherLayer->addChild(sendBall);
    nextBall = ball(lines[1]);
    nextBall->setPosition(nextXY);
    launcherLayer->addChild(nextBall);
}

float Bub2d::picTransAct() {
    picLineAct();
    if (!sendBall || !nextBall) return 0;
    sendBall->setPosition(nextXY);
    sendBall->runAction(hx::JumpTo::create(0.2f, sendXY, cellW, 1));
    nextBall->setPosition(sendXY);
    nextBall->runAction(hx::JumpTo::create(0.2f, nextXY, -cellW, 1));
    My::quik(sendBall, 0.2f, 10);
    return My::quik(nextBall, 0.2f, 10);
}

float Bub2d::picLineFreshAct() {
    picLineAct();
    if (!sendBall || !nextBall) return 0;
    sendBall->setPosition(nextXY);
    sendBall->runAction(hx::JumpTo::create(0.2f, sendXY, cellW, 1));
    const float sx = nextBall->getScaleX(), sy = nextBall->getScaleY();
    nextBall->setScale(0);
    hx::FiniteTimeAction* grow = My::sequence(0, 0.15f, sx * 1.15f, sy * 1.15f, 0.1f, sx * 0.9f, sy * 0.9f, 0.1f, sx, sy);
    nextBall->runAction(grow);
    return std::max(grow->getDuration(), My::quik(sendBall, 0.2f, 10));
}

float Bub2d::picLineColorAct() {
    picLineAct();
    if (sendBall) sendBall->runAction(My::cloneAct("next.plist", 0, false));
    return 0.2f;
}

float Bub2d::picLineUndoAct() {
    picLineAct();
    if (sendBall) sendBall->runAction(My::cloneAct("next.plist", 0, false));
    if (nextBall) nextBall->runAction(My::cloneAct("next.plist", 0, false));
    return 0.2f;
}

// [SECTION] Flight and landing

// An invisible marker at the bounce, pushed half a cell into the wall it
// belongs to, bursts "wall.plist" when the ball gets there.
void Bub2d::wallEffect(hx::Vec2 at, float arrival) {
    if (!bubbleLayer) return;
    float dx = 0;
    if (at.x > qv_vsX(0.7f)) dx = cellW * 0.5f;
    else if (at.x < qv_vsX(0.3f)) dx = -cellW * 0.5f;
    QVSprite* mark = ball(0);
    mark->setVisible(false);
    mark->setPosition({at.x + dx, at.y});
    bubbleLayer->addChild(mark);
    mark->runAction(My::cloneAct("wall.plist", arrival, false));
    mark->runAction(hx::Sequence::create({hx::DelayTime::create(arrival + kWallEffectLife), hx::RemoveSelf::create()}));
}

float Bub2d::sendAct(hx::Sprite* sprite, const hx::Vec2* path, int pathNum) {
    if (!sprite || !path || pathNum <= 0) return 0.02f;
    flyBall = sprite;
    if (!sprite->getParent() && bubbleLayer) bubbleLayer->addChild(sprite);
    sprite->setPosition(path[0]);
    std::vector<hx::FiniteTimeAction*> legs;
    float total = 0;
    for (int k = 1; k < pathNum; ++k) {
        const float t = path[k].distance(path[k - 1]) / kFlightSpeed;
        legs.push_back(hx::MoveTo::create(t, path[k]));
        total += t;
        if (k < pathNum - 1) wallEffect(path[k], total);
    }
    if (!legs.empty()) sprite->runAction(hx::Sequence::create(legs));
    return total + 0.02f;
}

void Bub2d::shake(int cell, int other) {
    hx::Sprite* s = cellSprite[other];
    const hx::Vec2 centre = position(cell), home = position(other);
    const hx::Vec2 d = home - centre;
    const float dist = d.length();
    if (!(dist > 0) || !(dist < 6 * cellW)) return;
    const hx::Vec2 push = d * ((6 - dist / cellW) / dist);
    s->stopActionByTag(kShakeActionTag);
    hx::Action* a = hx::Sequence::create(
        {hx::MoveTo::create(0.1f, home + push), hx::MoveTo::create(0.15f, home - push), hx::MoveTo::create(0.1f, home)});
    a->setTag(kShakeActionTag);
    s->runAction(a);
}

// The flying ball becomes the cell's sprite (flyBall is cleared) and the
// bubbles around the cell are pushed away and back.
float Bub2d::sendCollisionBegin(int cell) {
    if (cell < 0 || cell >= kCells) return 0.15f;
    if (flyBall) {
        flyBall->stopAllActions();
        flyBall->runAction(hx::MoveTo::create(0.07f, position(cell)));
        putCellSprite(cell, flyBall);
        flyBall = nullptr;
    }
    const int row = cell / kCols, col = cell % kCols;
    for (int r = std::max(0, row - 4); r <= std::min(kMaxRows - 1, row + 3); ++r) {
        for (int c = std::max(0, col - 4); c <= std::min(kCols - 1, col + 3); ++c) {
            const int other = r * kCols + c;
            if (other == cell || isEmpty(boardCopy[other]) || !cellSprite[other]) continue;
            shake(cell, other);
        }
    }
    return 0.15f;
}

// [SECTION] Sound and score

void Bub2d::removeSound() { My::mp3("remove" + std::to_string(qv_randInt(1, 5)) + ".wav", false); }

int Bub2d::scoreAdd(hx::Sprite* sprite, int cell) {
    int s = 0;
    if (sprite && sprite->getName() == kBonusName)
        s = byteScore(static_cast<uint8_t>(cell)) * (bonusFactor + qv_randInt(2, 5));
    else if (cell >= 0 && cell < kPlaneCells) s = byteScore(boardCopy[cell]);
    return doubleScore ? s * 2 : s;
}
