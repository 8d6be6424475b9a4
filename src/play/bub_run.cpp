// bub_run.cpp - BubRun: building the level, the readiness timers, undo,
// rainbow ball and swap. The shot itself is in bub_run_shot.cpp, the win's
// bonus balls in bub_run_win.cpp.
//
// Building order matters for the board: initBase seeds QVRand and generates,
// fresh1st and setUnknow make the set-up draws; nothing in between draws.
#include "play/bub_run.h"

#include "engine/actions.h"         // Required for: DelayTime, CallFunc, Sequence
#include "engine/sprite.h"          // Required for: hx::Sprite (bonus balls in the destructor)
#include "play/bub_fnt.h"           // Required for: BubFnt (the ball counter)
#include "play/bub_menu.h"          // Required for: BubMenu (the lessons' bar)
#include "play/bub_move.h"          // Required for: BubMove (moving mode)
#include "play/bub_ray.h"           // Required for: BubRay (aim again, show, hide)
#include "play/bub_score.h"         // Required for: BubScore (the recorded score of an undo)
#include "play/bub_time.h"          // Required for: BubTime (time mode)
#include "play/bub_tutorial.h"      // Required for: the lessons after the countdown
#include "play/play_routes.h"       // Required for: play_pushResult
#include "qvcore/ini.h"             // Required for: qv_iniInt
#include "qvcore/log.h"             // Required for: __QVLOG
#include "qvframework/geometry.h"   // Required for: qv_dsWidth, qv_vsHeight
#include "qvwidgets/scroll_view.h"  // Required for: QVScrollView (the clip)
#include "state/game_data.h"        // Required for: GameData

namespace {

const char* const kIniDebugDraw = "BubRun\xbf\xaa\xc6\xf4\xbb\xad\xcf\xdf";  // BubRun开启画线
const char* const kIniUnknowAfter =
    "BubRun\xce\xca\xba\xc5\xbd\xe2\xcb\xf8"
    "n";  // BubRun问号解锁n

int countOpenLevels(const GameData& gd) {
    int n = 0;
    for (int v : gd.lvStar)
        if (v >= 0) ++n;
    return n;
}

}  // namespace

BubRun* BubRun::create(int level) {
    auto* run = new BubRun();
    return hx::autoreleased(run, run->init(level));
}

BubRun::~BubRun() {
    // Pops, falls and bonus balls are actions of their sprites whose
    // callbacks point back here; the action manager keeps a running sprite
    // alive, so they are stopped before this object goes.
    if (bubbleLayer) bubbleLayer->cleanup();
    if (viewLayer) {
        for (hx::Node* child : viewLayer->getChildren())
            if (child->getName() == kBonusName) child->stopAllActions();
    }
}

bool BubRun::init(int lv) {
    if (!hx::Layer::init()) return false;
    GameData* gd = GameData::getInstance();
    debugDraw = qv_iniInt(kIniDebugDraw) != 0 ? 1 : 0;
    seedAdd = gd->seedAdd;
    openLevels = countOpenLevels(*gd);
    initBase(lv);
    tutorialCell = fresh1st();
    init2d();
    const int doubleSlot = gd->propSlot[3];
    const bool doubleOn = doubleSlot >= 0 && doubleSlot < 4 && gd->propOn[doubleSlot] >= 1;
    setUnknow(qv_iniInt(kIniUnknowAfter) < lv, doubleOn);
    boardCopy = board;
    buildClip();
    buildPieces();
    ready = won = 0;
    newRows = rowNum;
    shots = colorUses = guideUses = popped = 0;
    picLineAct();
    yRow0 = setSy(rowNum);
    touchTrueDel(layerMove(true));  // the board scrolls slowly into place; shooting opens when it is there
    return true;
}

// The bubble layer lives in a scroll view used only as a clip: its top edge is
// 10 points above the top line, so bubbles scrolled above the line are cut
// off. The content offset cancels the view's own position, so the container
// (and the bubble layer in it) stays in screen space.
void BubRun::buildClip() {
    const float h = 2 * (topLineY + 10) - qv_vsHeight();
    clip = QVScrollView::create({qv_dsWidth(), h > 1 ? h : 1});
    clip->setTouchEnabled(false);
    clip->setInnerContentOffset({0, -clip->getPosition().y}, false, false);
    clip->addChild(bubbleLayer.get());
    particleLayer = hx::Layer::create();
    bubbleLayer->addChild(particleLayer, 100);  // over every bubble, falling ones included
    labelLayer = hx::Layer::create();
    clip->addChild(labelLayer, 1);
    addChild(clip);
}

void BubRun::buildPieces() {
    GameData* gd = GameData::getInstance();
    gd->scoreFull = scoreFull;
    score = BubScore::create(scoreFull);
    overlayLayer = hx::Layer::create();
    if (mode == 0) timer = BubTime::create(sendNum, score);
    move = BubMove::create(this, ray);
    if (move) {
        move->setPicDown(moveLayer);
        move->setPicRed(overlayLayer.get());
    }
    fnt = BubFnt::create(sendNum, mode == 1);
    for (hx::Node* n : {static_cast<hx::Node*>(score), static_cast<hx::Node*>(timer), static_cast<hx::Node*>(move),
                        static_cast<hx::Node*>(fnt)})
        if (n) kept_.emplace_back(n);
    if (!score || !fnt || !move || (mode == 0 && !timer))
        __QVLOG(__FILE__, __LINE__)("BubRun: a piece of the play field could not be built (level %d)", level);
}

void BubRun::setRay(BubRay* r) {
    ray = r;
    if (move) move->setRay(r);
    if (ray) ray->setDebugDraw(debugDraw != 0);
}

void BubRun::after(float t, std::function<void()> fn) {
    runAction(hx::Sequence::create({hx::DelayTime::create(t > 0 ? t : 0), hx::CallFunc::create(std::move(fn))}));
}

void BubRun::touchTrueDel(float t) {
    after(t, [this] {
        ready = 1;
        if (ray) ray->setVisible(true);
    });
}

void BubRun::rayTrueDel(float t) {
    after(t, [this] {
        if (ray) ray->aimAgain();
    });
}

void BubRun::callWin() {
    GameData* gd = GameData::getInstance();
    gd->score = score ? score->scoreShown : 0;
    gd->win = 1;
    play_pushResult();
}

void BubRun::afterCountdown() {
    hx::Node* scene = getParent();
    hx::Node* lesson = nullptr;
    if (scene && level == 0) {
        lesson = BubTutorial::create(this, false);
    } else if (scene && (level == 1 || level == 3 || level == 4)) {
        if (bar) lesson = BubTutorial2::create(this, bar);
        else __QVLOG(__FILE__, __LINE__)("BubRun: no booster bar for the lesson of level %d", level);
    }
    if (lesson) scene->addChild(lesson);
    if (mode == 0 && timer) timer->timeBegin();
    if (mode == 2 && move) move->moveBegin();
}

int BubRun::ballsLeft() const { return (fnt ? fnt->ballsLeft : 0) + GameData::getInstance()->addBall; }

// Undo: the view puts the removed bubbles back (cancel) and the question
// marks (cancelUnknow) while the top shot is still recorded; undoShot then
// finishes the model's side: height, history, queue candidates (2 draws).
// Repeating undo() inside it is harmless: it writes the same bytes again.
bool BubRun::eventUndo() {
    if (!ready || !canUndo()) return false;
    ready = 0;
    int recorded = 0;
    const float x = cancel(recorded);
    if (score) score->scoreNow = recorded;
    cancelUnknow();
    int again = 0, height = 0;
    undoShot(again, height);
    picLineUndoAct();
    if (fnt) {
        fnt->fntAdd();
        fnt->fntBub();
        fnt->setTick();
    }
    if (mode == 2 && move) {
        move->moveUndo(static_cast<float>(height));
        move->moveRows = rowNum;
    } else {
        yRow0 = setSy(rowNum);
        layerMove(false);
    }
    newRows = rowNum;
    touchTrueDel(x);
    if (ray) ray->setVisible(false);
    rayTrueDel(x);
    return true;
}

bool BubRun::eventColor() {
    if (!ready || lines[0] == kRainbow) return false;
    lines[0] = kRainbow;
    if (ray) ray->setVisible(false);
    rayTrueDel(picLineColorAct());
    ++colorUses;
    return true;
}

bool BubRun::eventTrans() {
    if (!sendBall || !nextBall || lines[0] == kRainbow) return false;
    linesTrans();
    const float t = picTransAct();
    if (ready) {
        if (ray) ray->setVisible(false);
        rayTrueDel(t);
    }
    return true;
}
