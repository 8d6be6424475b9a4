// BubColor: the rainbow lesson's target. It stands on the row under the
// board, where the line from the launcher through the prepared cell
// (tutorialCell) crosses that row, a quarter cell to the left, so that the
// ball fired at it lands beside the two differently coloured bubbles of the
// prepared cell. The line is only a guess of the flight: the real ray's
// snap and the bubbles around the cell can turn it into a neighbouring
// cell. So when the lesson opens the real ray is tried at that point and
// then at points nudged along the row, nearest first, left before right;
// the target rests at the first whose landing is the prepared cell. The
// ghost line and the target's visibility work as in the moving-target
// lesson.
#include "play/bub_tutorial.h"

#include "engine/node.h"           // Required for: the target layer (moved by tutorial::sweepTo)
#include "play/bub_ray.h"          // Required for: BubRay (aiming)
#include "play/bub_run.h"          // Required for: BubRun (board geometry, tutorialCell, eventSend)
#include "qvcore/log.h"            // Required for: __QVLOG
#include "qvframework/geometry.h"  // Required for: qv_vsX
#include "qvwidgets/qv_menu.h"     // Required for: QVMenu (the target)
#include "state/my.h"              // Required for: My::mp3

namespace {

constexpr float kStartX = 0.35f;    // fraction of the screen width where the sweep starts
constexpr float kSweepSpeed = 360;  // points per second
constexpr int kNudges = 8;          // tries on each side of the line's point, an eighth of a cell apart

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
    end_ = aimPoint();
    if (run->colorUses > 1) {
        target->setPosition(end_);
    } else {
        target->setPosition(qv_vsX(kStartX), end_.y);
        tutorial::repeatSweeps(this, [this] { tutorial::sweepTo(target, end_, end_, kSweepSpeed); });
    }
    scheduleUpdate();
    return true;
}

hx::Vec2 BubColor::linePoint() const {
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

hx::Vec2 BubColor::aimPoint() const {
    const hx::Vec2 line = linePoint();
    BubRay* ray = run_->ray;
    const int cell = run_->tutorialCell;
    // Once a ball fills the cell (the lesson after the first rainbow shot) no aim can land there.
    if (!ray || cell < 0 || cell >= BubBase::kCells || !BubBase::isEmpty(run_->board[cell])) return line;
    const float step = run_->cellW / 8;
    for (int i = 0; i <= 2 * kNudges; ++i) {
        const int k = (i + 1) / 2;  // 0, 1, 1, 2, 2, ...
        const hx::Vec2 p{line.x + static_cast<float>(i % 2 == 1 ? -k : k) * step, line.y};
        if (ray->touch(p) && ray->sendCell == cell) return p;
    }
    __QVLOG(__FILE__, __LINE__)("BubColor: no aim near the line lands in the prepared cell %d; the target stays on the line", cell);
    return line;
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
