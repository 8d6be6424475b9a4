// play/bub_run.h - BubRun: one level. Model (BubBase), view (Bub2d) and turn
// controller in one object: it builds the level, accepts a shot when it is
// ready, has the board rules resolve the whole shot at the moment of firing,
// then plays it as a timed chain of engine actions - flight, landing, pops,
// falls, queue refill, board scroll - and ends in the win (bonus balls, then
// the result screen), the loss for lack of balls (the continue offer), or
// readiness for the next shot. It also carries out undo, rainbow and swap.
//
//   BubRun* run = BubRun::create(GameData::getInstance()->runLv);
//   BubRay* ray = BubRay::create(run);
//   run->setRay(ray);
//   ... the play scene stacks run, run->viewLayer, run->overlayLayer, ...
//   run->eventSend();                     // on touch end, when ready
//
// Tuning: "BubRun开启画线", "BubRun问号解锁n" and the keys of Bub2d.
// Dependencies: play (Bub2d, BubRay, BubMove, BubScore, BubFnt, BubTime,
// GameBubbleTime, tutorials), qvwidgets, My, GameData, play_routes.
// Main thread only; every delay is an engine action on this layer or a sprite.
#pragma once

#include <functional>  // Required for: the delayed callbacks
#include <vector>      // Required for: the nodes kept alive

#include "engine/scene.h"  // Required for: hx::Layer (the base)
#include "play/bub2d.h"    // Required for: Bub2d (the base)

class BubMenu;
class BubRay;
class BubMove;
class BubScore;
class BubFnt;
class BubTime;
class QVScrollView;

class BubRun : public hx::Layer, public Bub2d {
public:
    static BubRun* create(int level);  // autoreleased; null when init fails
    bool init(int level);              // the whole level: board, view, score, timer, counter, moving layer

    void setRay(BubRay* ray);  // the play scene's aiming ray (kept, not retained: a sibling)
    bool eventSend();  // fires at ray->sendCell when ready (and not failed in moving mode); false, nothing used, when no ray or the cell cannot take a ball
    bool eventUndo();  // undoes the last shot when ready and there is one
    bool eventColor();           // the launcher ball becomes a rainbow ball when ready
    bool eventTrans();           // swaps the launcher and next ball (also while not ready)
    void touchTrueDel(float t);  // after t: ready = 1, ray layer shown
    void rayTrueDel(float t);    // after t: aim again at the last aim point
    void callWin();              // score = scoreShown, win = 1, result screen pushed
    void afterCountdown();  // end of the 3-2-1: tutorial of the level, then timer (time mode) or descent (moving mode)
    bool isCountMode() const { return mode == 1; }
    int ballsLeft() const;  // balls of the counter plus GameData::addBall

    uint8_t ready = 0;
    uint8_t won = 0;
    uint8_t boomPlayed = 0;
    uint8_t debugDraw = 0;
    int tutorialCell = -1;
    int popped = 0;
    int newRows = 0;
    int shots = 0;
    int colorUses = 0;
    int guideUses = 0;

    BubScore* score = nullptr;  // the header (added by the play scene)
    BubTime* timer = nullptr;   // time mode only
    BubFnt* fnt = nullptr;      // the ball counter
    BubMove* move = nullptr;    // created in every mode
    BubRay* ray = nullptr;
    BubMenu* bar = nullptr;              // the booster bar (set by the play scene; the lessons use it)
    QVScrollView* clip = nullptr;        // clipping container of the bubble layer (a child of this layer)
    hx::Layer* particleLayer = nullptr;  // inside the bubble layer
    hx::Layer* labelLayer = nullptr;     // floating scores, inside the clip
    hx::RefPtr<hx::Layer> overlayLayer;  // moving-mode warning; added by the play scene

    // Counters of the level's sounds (read by tests and the level lab).
    int popSounds = 0;   // "remove%d.wav" played for popped and fallen bubbles and bonus balls
    int boomSounds = 0;  // "boom.wav" played (once per bomb shot)

protected:
    BubRun() = default;
    ~BubRun() override;

private:
    void after(float t, std::function<void()> fn);  // DelayTime + CallFunc on this layer
    void buildClip();                               // the clipping scroll view, particle and label layers
    void buildPieces();                             // score, timer, moving layer, counter
    void landing();                                 // after the flight
    void popsAndFalls();
    float schedulePops();             // pop delays, tags, silence; returns the longest delay
    float scheduleFalls(float half);  // falls; returns the longest fall
    void queueRemoval(int cell, float delay, bool silent);  // the cell's sprite leaves its slot, tagged with score and cell, removed after delay
    void removeBubble(hx::Sprite* sprite, bool silent);                 // the end of a pop, a fall or a bonus ball
    void burstAt(hx::Node* parent, hx::Vec2 at, int colour, bool big);  // "particle/remove.plist"
    void floatScore(hx::Vec2 at, int s, int colour);  // the rising score label (label layer, screen space)
    void endOfShot();
    void winEnd();           // end of the shot that cleared the board
    void outOfBalls();       // ball-count mode: the continue offer
    void scrollAfterShot();  // moving layer's score, or the board's scroll; the low-board restart
    float winBonus(int n);   // throws n bonus balls; returns when the last lands
    float throwBonus(int i, int colour, hx::Vec2 at, bool hidden);  // one bonus ball; returns its landing time

    bool bombShot_ = false;     // the ball in the air is a bomb
    bool rainbowShot_ = false;  // ... a rainbow ball
    int landingRow_ = 0;
    int gainSum_ = 0;  // score of the removals being scheduled: a shot's pops and falls, or a win's bonus balls
    std::vector<hx::RefPtr<hx::Node>> kept_;  // score, counter, timer, moving layer: alive as long as this
};
