// The lessons of the first levels: the pieces they share (blocker, hand,
// blinking, ghost line, the blinking target) and the two lessons BubTutorial
// (shoot at a moving target) and BubTutorial2 (press one bar button).
//
// The ghost line: every frame the real ray aims at the target and is hidden;
// copies of its dots 1 .. dotNum stand in a layer of the lesson, above the
// board, in the launcher ball's colour. The target is shown only while that
// aim finds a landing cell, so a tap on it always fires along the line shown.
//
// Index of this file:
//   [SECTION] Shared pieces
//   [SECTION] BubTutorial: the moving target
//   [SECTION] BubTutorial2: one bar button
#include "play/bub_tutorial.h"

#include <cmath>    // Required for: std::fabs (sweep durations)
#include <cstdlib>  // Required for: std::strtof (the hand offset)
#include <string>   // Required for: INI keys, picture names

#include "engine/actions.h"  // Required for: fades, scales, moves, sequences
#include "play/bub_menu.h"   // Required for: BubMenu (the bar's boosters)
#include "play/bub_ray.h"    // Required for: BubRay (aiming, dots)
#include "play/bub_run.h"    // Required for: BubRun (the controller)
#include "qvcore/ini.h"      // Required for: qv_iniFloat
#include "qvcore/log.h"      // Required for: __QVLOG
#include "qvframework/geometry.h"  // Required for: qv_gatePositionRelateTo (the undo hint above its button), qv_vsX (the caption's room)
#include "qvwidgets/qv_menu.h"    // Required for: QVMenu (blocker, target, button copies)
#include "qvwidgets/qv_sprite.h"  // Required for: QVSprite (hand, dots, undo hint)
#include "state/my.h"             // Required for: My::istr, My::mp3

namespace {

const char* const kHandOffsetKey = "321\xca\xd6\xd6\xb8\xc6\xab\xd2\xc6";  // 321手指偏移
const char* const kUndoFadeDelKey =
    "BubUndo\xb3\xb7\xcf\xfa\xb5\xad\xbb\xaf"
    "Del";  // BubUndo撤销淡化Del
const char* const kUndoFadeDurKey =
    "BubUndo\xb3\xb7\xcf\xfa\xb5\xad\xbb\xaf"
    "Dur";  // BubUndo撤销淡化Dur

constexpr int kSweepTag = 9201;   // the running sweep of a target layer
constexpr float kFirstSweep = 1;  // seconds after creation
constexpr float kSweepEvery = 5;  // seconds between two sweeps
constexpr float kBlinkSec = 0.5f;
constexpr uint8_t kDimOpacity = 100;
constexpr float kCaptionGap = 4;  // points between the first lesson's caption and the left wall

// The x at `fraction` of the board's width: from the left wall, half a cell
// left of column 0, across the 11 columns and the odd rows' half-cell shift.
float boardX(const BubRun* run, float fraction) {
    return run->x0 - run->cellW / 2 + fraction * run->cellW * (BubBase::kCols + 0.5f);
}

// Where the real bar button stands, in the lesson layer's space; its layout
// place when the bar lacks it.
hx::Vec2 buttonPlace(BubMenu* bar, int tag, hx::Node* lesson, hx::Vec2 layout) {
    QVMenu* real = bar ? bar->button(tag) : nullptr;
    if (!real || !real->getParent()) return layout;
    return lesson->convertToNodeSpace(real->getParent()->convertToWorldSpace(real->getPosition()));
}

}  // namespace

// [SECTION] Shared pieces

namespace tutorial {

hx::Vec2 handOffset() {
    const std::string text = My::istr(kHandOffsetKey);  // spaces already removed
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        __QVLOG(__FILE__, __LINE__)("tutorial: hand offset \"%s\" is not \"x,y\", using 0,0", text.c_str());
        return {};
    }
    return {std::strtof(text.c_str(), nullptr), std::strtof(text.c_str() + comma + 1, nullptr)};
}

void handAct(hx::Node* hand) {
    const hx::Size s = hand->getContentSize();
    const hx::Vec2 nudge{-s.width / 15, -s.height / 15};
    hand->setOpacity(0);
    auto* breathe =
        hx::Repeat::create(hx::Sequence::create({hx::ScaleTo::create(0.5f, 0.99f), hx::ScaleTo::create(0.5f, 0.9f)}), 999);
    auto* poke =
        hx::Repeat::create(hx::Sequence::create({hx::MoveBy::create(0.5f, nudge), hx::MoveBy::create(0.5f, -nudge)}), 999);
    hand->runAction(hx::Sequence::create({hx::FadeIn::create(1.2f), hx::Spawn::create({breathe, poke})}));
}

void blinkAct(hx::Node* node, float delay, float t) {
    node->runAction(hx::Sequence::create({
        hx::DelayTime::create(delay),
        hx::Repeat::create(hx::Sequence::create({hx::FadeTo::create(t, 64), hx::FadeTo::create(t, 255)}), 999),
    }));
}

QVMenu* blocker() {
    QVMenu* b = QVMenu::createWithImage("p6-00-01.png");
    b->setEffectEnable(false);
    b->setMenuCallback([](QVMenu*) {});  // takes the touch, does nothing
    return b;
}

hx::Node* hand(hx::Node* parent, hx::Vec2 on) {
    QVSprite* h = QVSprite::create("p7-02-01.png1");
    h->setPosition(on + handOffset());
    parent->addChild(h, 10);
    handAct(h);
    return h;
}

QVMenu* target(hx::Node* layer) {
    QVMenu* t = QVMenu::createWithImage("p7-02-02.png1");
    t->setPosition(0, 0);
    t->setVisible(false);  // shown while the ghost line reaches it
    t->setCascadeOpacityEnabled(true);
    if (t->getItem()) t->getItem()->setCascadeOpacityEnabled(true);
    layer->addChild(t, 1);
    blinkAct(t, 0, kBlinkSec);
    return t;
}

bool ghostLine(BubRun* run, hx::Node* ghost, hx::Vec2 at) {
    BubRay* ray = run->ray;
    if (!ray) return false;
    ray->lastAim = at;
    if (!ray->touch(at)) return false;
    ray->setVisible(false);
    const hx::Color3B colour = BubRay::color(run->lines[0]);
    for (int i = 1; i < BubRay::kDots; ++i) {
        hx::Node* dot = ray->getChildByTag(i);
        hx::Node* copy = ghost->getChildByTag(i);
        if (i > ray->dotNum || !dot) {
            if (copy) copy->setVisible(false);
            continue;
        }
        if (!copy) {
            copy = QVSprite::create("p5-08-00.png1");
            ghost->addChild(copy, 0, i);
        }
        copy->setPosition(ghost->convertToNodeSpace(ray->convertToWorldSpace(dot->getPosition())));
        copy->setScale(dot->getScale());
        copy->setColor(colour);
        copy->setVisible(true);
    }
    return true;
}

void sweepTo(hx::Node* layer, hx::Vec2 first, hx::Vec2 then, float speed) {
    const hx::Vec2 from = layer->getPosition();
    const float t1 = std::fabs(first.x - from.x) / speed;
    const float t2 = std::fabs(then.x - first.x) / speed;
    layer->stopActionByTag(kSweepTag);
    auto* sweep = hx::Sequence::create({hx::MoveTo::create(t1, first), hx::MoveTo::create(t2, then)});
    sweep->setTag(kSweepTag);
    layer->runAction(sweep);
}

void repeatSweeps(hx::Node* owner, std::function<void()> sweep) {
    owner->runAction(hx::Sequence::create({
        hx::DelayTime::create(kFirstSweep),
        hx::CallFunc::create(sweep),
        hx::RepeatForever::create(hx::Sequence::create({hx::DelayTime::create(kSweepEvery), hx::CallFunc::create(sweep)})),
    }));
}

}  // namespace tutorial

// [SECTION] BubTutorial: the moving target

BubTutorial* BubTutorial::create(BubRun* run, bool low) {
    auto* layer = new BubTutorial();
    return hx::autoreleased(layer, layer->init(run, low));
}

bool BubTutorial::init(BubRun* run, bool low) {
    if (!hx::Layer::init() || !run) return false;
    run_ = run;
    if (low) {
        a = c = 0.07f;
        b = d = 0.93f;
        y = run->bottomLineY + 2 * run->cellW;
        speed = 360;
    } else {
        a = 0.15f, b = 0.85f, c = 0.4f, d = 0.6f;
        y = run->yRow0 - static_cast<float>(run->rowNum + 1) * run->rowH;  // the row under the board
        speed = 240;
    }
    addChild(tutorial::blocker(), 0);
    ghost_ = hx::Layer::create();
    addChild(ghost_, 1);
    target = hx::Layer::create();
    target->setPosition(boardX(run, 0.5f), y);
    addChild(target, 2);
    if (!low) {
        // On the left wall, its tip at the board's edge, at the height of the
        // target's row; on a narrow screen (4:3) the wall is narrower than the
        // caption, which then shrinks to the room between the screen's edge
        // and the board.
        caption = QVSprite::create("p7-02-03.png1");
        const float edge = boardX(run, 0) - kCaptionGap;
        const float room = edge - (qv_vsX() + kCaptionGap);
        const float width = caption->getContentSize().width;
        if (width > room && room > 0) caption->setScale(room / width);
        caption->setPosition(edge - width * caption->getScaleX() / 2, y);
        addChild(caption, 3);
    }
    targetButton_ = tutorial::target(target);
    targetButton_->setMenuCallback([this](QVMenu* m) { callFunc(m); });
    tutorial::hand(target, {0, 0});
    tutorial::repeatSweeps(this, [this] { sweep(); });
    scheduleUpdate();
    return true;
}

void BubTutorial::sweep() {
    const hx::Vec2 first{boardX(run_, toFirstPair ? a : b), y};
    const hx::Vec2 then{boardX(run_, toFirstPair ? c : d), y};
    toFirstPair = !toFirstPair;
    tutorial::sweepTo(target, first, then, speed);
}

hx::Vec2 BubTutorial::targetPosition() const { return convertToWorldSpace(target->getPosition()); }

void BubTutorial::update(float dt) {
    (void)dt;
    targetButton_->setVisible(tutorial::ghostLine(run_, ghost_, targetPosition()));
}

void BubTutorial::callFunc(QVMenu* tapped) {
    (void)tapped;
    const hx::RefPtr<BubTutorial> keep(this);
    My::mp3("undo.wav", false);
    // Fires along the line shown (the aim of the last frame). A tap while the
    // controller is not ready keeps the lesson, so the shot is not lost.
    if (!run_->eventSend()) return;
    removeFromParent();
}

// [SECTION] BubTutorial2: one bar button

BubTutorial2* BubTutorial2::create(BubRun* run, BubMenu* bar) {
    auto* layer = new BubTutorial2();
    return hx::autoreleased(layer, layer->init(run, bar));
}

bool BubTutorial2::init(BubRun* run, BubMenu* bar) {
    if (!hx::Layer::init() || !run) return false;
    run_ = run;
    bar_ = bar;
    const int level = run->level;
    const char* picture = nullptr;
    int tag = 0;
    if (level == 1) {
        picture = "p5-09.png1", tag = BubMenu::kSwapTag;
    } else if (bar && level == 2) {
        picture = "p7-01.png1", tag = bar->undoTag;
    } else if (bar && level == 3) {
        picture = "p7-06.png1", tag = bar->guideTag;
    } else if (bar && level == 4) {
        picture = "p7-04.png1", tag = bar->colorTag;
    } else {
        __QVLOG(__FILE__, __LINE__)("BubTutorial2: no button lesson for level %d", level);
        return false;
    }
    addChild(hx::LayerColor::create({0, 0, 0, kDimOpacity}), 0);
    addChild(tutorial::blocker(), 1);
    QVMenu* copy = QVMenu::createWithImage(picture);
    copy->setPosition(buttonPlace(bar, tag, this, copy->getPosition()));
    copy->setMenuCallback([this](QVMenu* m) { callFunc(m); });
    addChild(copy, 2);
    copy_ = copy;
    if (level == 2) addUndoHint();
    tutorial::hand(this, copy->getPosition());
    if (level == 1) scheduleUpdate();
    return true;
}

void BubTutorial2::addUndoHint() {
    QVSprite* hint = QVSprite::create("p7-02.png1");
    if (copy_)
        qv_gatePositionRelateTo("p7-01.png1", copy_, "p7-02.png1", hint);  // just above the undo button, wherever its slot is
    addChild(hint, 3);
    hint->runAction(hx::Sequence::create({
        hx::DelayTime::create(qv_iniFloat(kUndoFadeDelKey)),
        hx::FadeOut::create(qv_iniFloat(kUndoFadeDurKey)),
        hx::DelayTime::create(0.1f),
        hx::RemoveSelf::create(),
    }));
}

void BubTutorial2::update(float dt) {
    (void)dt;
    QVMenu* swap = bar_ ? bar_->button(BubMenu::kSwapTag) : nullptr;
    if (swap) copy_->setScale(swap->getScale());  // pulses with the real button
}

void BubTutorial2::callFunc(QVMenu* copy) {
    (void)copy;
    const hx::RefPtr<BubTutorial2> keep(this);
    const int level = run_->level;
    // Undo and the rainbow ball need the controller ready (the lesson of
    // level 2 appears 0.1 s before it is); an early tap is ignored.
    if ((level == 2 || level == 4) && !run_->ready) return;
    if (level == 1) {
        My::mp3("button.wav", false);
        if (run_->eventTrans() && run_->ray) run_->ray->open();
    } else {
        My::mp3("undo.wav", false);
        if (level == 2 && bar_) bar_->callUndo();
        if (level == 3 && bar_) bar_->callBroken();
        if (level == 4 && bar_) bar_->callColor();
    }
    hx::Node* parent = getParent();
    if (parent && level == 3) {
        if (auto* next = BubTutorial::create(run_, true)) parent->addChild(next, getLocalZOrder());
    }
    if (parent && level == 4) {
        if (auto* next = BubColor::create(run_)) parent->addChild(next, getLocalZOrder());
    }
    removeFromParent();
}
