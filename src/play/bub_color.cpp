// BubColor: the rainbow lesson's target. It stands on the row under the
// board, where the line from the launcher through the prepared cell
// (tutorialCell) crosses that row, a quarter cell to the left, so that the
// ball fired at it lands beside the two differently coloured bubbles of the
// prepared cell. The ghost line and the target's visibility work as in the
// moving-target lesson.
#include "play/bub_tutorial.h"

#include "engine/node.h"           // Required for: the target layer (moved by tutorial::sweepTo)
#include "play/bub_ray.h"          // Required for: BubRay (aiming)
#include "play/bub_run.h"          // Required for: BubRun (board geometry, tutorialCell, eventSend)
#include "qvcore/log.h"            // Required for: __QVLOG
#include "qvframework/geometry.h"  // Required for: qv_vsX
#include "qvwidgets/qv_menu.h"     // Required for: QVMenu (the target)
#include "state/my.h"              // Required for: My::mp3

namespace {

constexpr float kStartX = 0.35f;     // fraction of the screen width where the sweep starts
constexpr float kSweepSpeed = 360;   // points per second

}  // namespace

BubColor* BubColor::create(BubRun* run) {
    auto* layer = new BubColor();
    return hx::autoreleased(layer, layer->init(run));
}

bool BubColor::init(BubRun* run) {
    if (!hx::Layer::init() || !run) return false;
    run_ = run;
    addChild(tutorial::blocker(), 0);
    ghost_ = hx::Layer::create();
    addChild(ghost_, 1);
    target = hx::Layer::create();
    addChild(target, 2);
    targetButton_ = tutorial::target(target);
    targetButton_->setMenuCallback([this](QVMenu* m) { callFunc(m); });
    tutorial::hand(target, {0, 0});
    const hx::Vec2 end = targetPoint();
    if (run->colorUses > 1) {
        target->setPosition(end);
    } else {
        target->setPosition(qv_vsX(kStartX), end.y);
        tutorial::repeatSweeps(this, [this] {
            const hx::Vec2 to = targetPoint();
            tutorial::sweepTo(target, to, to, kSweepSpeed);
        });
    }
    scheduleUpdate();
    return true;
}

hx::Vec2 BubColor::targetPoint() const {
    const float y = run_->yRow0 - static_cast<float>(run_->rowNum + 1) * run_->rowH;  // the row under the board
    const hx::Vec2 from = run_->sendXY;
    if (run_->tutorialCell < 0 || run_->tutorialCell >= BubBase::kCells) {
        __QVLOG(__FILE__, __LINE__)("BubColor: no prepared cell (%d); the target stays at the centre", run_->tutorialCell);
        return {qv_vsX(0.5f), y};
    }
    const hx::Vec2 cell = run_->position(run_->tutorialCell) + hx::Vec2{0, run_->yRow0 - run_->yTop};
    if (cell.y - from.y == 0) return {cell.x - run_->cellW / 4, y};
    const float x = from.x + (cell.x - from.x) * (y - from.y) / (cell.y - from.y);
    return {x - run_->cellW / 4, y};
}

hx::Vec2 BubColor::targetPosition() const { return convertToWorldSpace(target->getPosition()); }

void BubColor::update(float dt) {
    (void)dt;
    targetButton_->setVisible(tutorial::ghostLine(run_, ghost_, targetPosition()));
}

void BubColor::callFunc(QVMenu* tapped) {
    (void)tapped;
    const hx::RefPtr<BubColor> keep(this);
    if (!run_->ready || !run_->ray) return;  // the rainbow ball is still being loaded: the tap is ignored
    My::mp3("undo.wav", false);
    const hx::Vec2 at = targetPosition();
    run_->ray->lastAim = at;
    if (!run_->ray->touch(at)) return;
    if (!run_->eventSend()) return;
    removeFromParent();
}
