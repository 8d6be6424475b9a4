#include "balance_bot.h"

#include <algorithm>  // Required for: std::clamp, std::max
#include <cmath>      // Required for: std::cos, std::sin, std::fabs

#include "engine/director.h"       // Required for: the running scene
#include "engine/harness.h"        // Required for: hx::Harness (frames and touches)
#include "engine/scene.h"          // Required for: hx::Scene
#include "play/bub_menu.h"         // Required for: BubMenu (swap and undo buttons)
#include "play/bub_ray.h"          // Required for: BubRay (the dotted line)
#include "play/bub_run.h"          // Required for: BubRun (ready, the board, the balls)
#include "play/bub_time.h"         // Required for: BubTime (time left)
#include "play/bub_tutorial.h"     // Required for: the lessons' controls
#include "play/game_run.h"         // Required for: GameRun (the play scene)
#include "qvframework/geometry.h"  // Required for: qv_dsWidth (the canvas)
#include "qvwidgets/qv_menu.h"     // Required for: QVMenu (buttons to tap)
#include "screens/game_prop.h"     // Required for: GameProp (buying an undo)
#include "state/game_data.h"       // Required for: GameData::win

namespace {

constexpr float kPi = 3.14159265f;
// The fan the bot sweeps, in degrees: a finger's reach, one sample a degree
// (a narrower window is missed, as a player moving the line would miss it);
// the chosen window's edges are then found to 1/64 degree.
constexpr float kFanFrom = 10, kFanTo = 170, kFanStep = 1;

template <class T>
T* layerOf(hx::Scene* scene) {
    if (!scene) return nullptr;
    for (hx::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

template <class T>
T* running() {
    return layerOf<T>(hx::Director::instance().getRunningScene());
}

template <class T>
T* findUnder(hx::Node* node) {  // depth first
    if (!node) return nullptr;
    for (hx::Node* child : node->getChildren()) {
        if (auto* hit = dynamic_cast<T*>(child)) return hit;
        if (T* hit = findUnder<T>(child)) return hit;
    }
    return nullptr;
}

// The centre of a button's picture on the canvas, where a finger taps it.
hx::Vec2 centreOf(const hx::Node* button) {
    if (button->getChildren().empty()) return button->convertToWorldSpace({0, 0});
    const hx::Rect box = button->getChildren().front()->getBoundingBox();
    return button->convertToWorldSpace({box.midX(), box.midY()});
}

int marked(const BubBase::Plane& p) {
    int n = 0;
    for (int i = 0; i < BubBase::kCells; ++i) n += p[i] != 0;
    return n;
}

// What landing `ball` at `cell` is worth on the view: bubbles removed first,
// then bubbles of its colour next to it (a group in the making), then a high
// landing. The view has no question marks in play, so nothing is drawn.
float shotValue(const BubBase& view, int cell, int ball) {
    BubBase sim = view;
    sim.lines[0] = ball;
    const int popped = sim.runSend(cell);
    const int removed = popped > 0 ? marked(sim.freshMark) + marked(sim.loneMark) : 0;
    int around[6];
    const int n = view.round(around, cell, false);
    int same = 0;
    for (int i = 0; i < n; ++i) same += view.board[around[i]] == ball;
    return static_cast<float>(removed) * 10 + static_cast<float>(same) - static_cast<float>(cell / BubBase::kCols) * 0.05f;
}

}  // namespace

const char* toString(BalanceBot::Outcome o) {
    switch (o) {
        case BalanceBot::Outcome::Won: return "won";
        case BalanceBot::Outcome::Lost: return "lost";
        case BalanceBot::Outcome::Timeout: return "timeout";
    }
    return "?";
}

BalanceBot::BalanceBot(hx::Harness& harness, PlayerModel model, unsigned seed)
    : h_(harness), model_(std::move(model)), rng_(seed) {}

bool BalanceBot::chance(double rate) { return std::uniform_real_distribution<double>(0, 1)(rng_) < rate; }

// [SECTION] What the player sees

BubBase BalanceBot::view(const GameRun& scene) {
    const BubRun& run = *scene.run;
    BubBase v;
    v.tune = run.tune;
    v.level = run.level;
    v.colorKinds = run.colorKinds;
    v.rowNum = run.rowNum;
    const float clipTop = run.topLineY + 10;  // the bubble layer's clip (BubRun::buildClip)
    const float lift = run.yRow0 - run.yTop;
    for (int q = 0; q < BubBase::kCells; ++q) {
        const uint8_t b = run.board[q];
        if (BubBase::isEmpty(b)) continue;
        const bool shown = run.position(q).y + lift < clipTop;
        v.board[q] = shown ? b : BubBase::kUnknow;  // a bubble without a colour to see
    }
    v.lines[0] = run.lines[0];
    v.lines[1] = run.lines[1];
    return v;
}

hx::Vec2 BalanceBot::aimPoint(const GameRun& scene, float degrees) {
    const BubRun& run = *scene.run;
    const float a = degrees * kPi / 180;
    const float dx = std::cos(a), dy = std::sin(a);
    float r = 2000;
    if (dy > 0) r = std::min(r, (run.topLineY - 2 - run.sendXY.y) / dy);
    if (dx < 0) r = std::min(r, (run.sendXY.x - 1) / -dx);
    if (dx > 0) r = std::min(r, (qv_dsWidth() - 1 - run.sendXY.x) / dx);
    return {run.sendXY.x + r * dx, run.sendXY.y + r * dy};
}

// [SECTION] Choosing the aim

std::vector<BalanceBot::Window> BalanceBot::sweep(GameRun& scene) const {
    std::vector<Window> windows;
    for (float deg = kFanFrom; deg <= kFanTo + 1e-3f; deg += kFanStep) {
        const int cell = scene.ray->touch(aimPoint(scene, deg)) ? scene.ray->sendCell : -1;
        if (cell >= 0 && !windows.empty() && windows.back().cell == cell && windows.back().hi == deg - kFanStep)
            windows.back().hi = deg;
        else if (cell >= 0) windows.push_back({deg, deg, cell});
    }
    return windows;
}

float BalanceBot::edge(GameRun& scene, float in, float out, int cell) const {
    for (int i = 0; i < 6; ++i) {
        const float mid = (in + out) / 2;
        const bool lands = scene.ray->touch(aimPoint(scene, mid)) && scene.ray->sendCell == cell;
        (lands ? in : out) = mid;
    }
    return in;
}

BalanceBot::Choice BalanceBot::choose(GameRun& scene, bool swapping) const {
    const BubBase v = view(scene);
    const bool canSwap = swapping && v.lines[0] != BubBase::kRainbow;
    Choice best;
    Window bestWindow;
    for (const Window& w : sweep(scene)) {
        for (int swapped = 0; swapped <= (canSwap ? 1 : 0); ++swapped) {
            const float value = shotValue(v, w.cell, v.lines[swapped]);
            const float width = w.hi - w.lo;
            if (best.found && (value < best.value || (value == best.value && width <= best.window))) continue;
            best = {.found = true, .cell = w.cell, .value = value, .window = width, .swap = swapped == 1};
            bestWindow = w;
        }
    }
    if (!best.found) return best;
    const float lo =
        bestWindow.lo > kFanFrom ? edge(scene, bestWindow.lo, bestWindow.lo - kFanStep, best.cell) : bestWindow.lo;
    const float hi =
        bestWindow.hi < kFanTo ? edge(scene, bestWindow.hi, bestWindow.hi + kFanStep, best.cell) : bestWindow.hi;
    best.degrees = (lo + hi) / 2;
    best.window = hi - lo;
    return best;
}

// [SECTION] Playing

bool BalanceBot::followLesson(GameRun& scene) {
    hx::Node* root = scene.getParent();
    QVMenu* control = nullptr;
    if (auto* t = findUnder<BubTutorial>(root)) control = t->targetButton();
    else if (auto* c = findUnder<BubColor>(root)) control = c->targetButton();
    else if (auto* t2 = findUnder<BubTutorial2>(root)) control = dynamic_cast<QVMenu*>(t2->copy());
    if (!control) return false;
    h_.tap(centreOf(control));
    h_.step(30);
    return true;
}

bool BalanceBot::swapBalls(GameRun& scene) {
    QVMenu* swap = scene.bar ? scene.bar->button(BubMenu::kSwapTag) : nullptr;
    if (!swap) return false;
    const int before = scene.run->lines[0];
    h_.tap(centreOf(swap));
    h_.step(20);  // the balls trade places
    return scene.run->lines[0] != before;
}

void BalanceBot::waitReady(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        GameRun* scene = running<GameRun>();
        if (!scene || (scene->run->ready && !scene->run->won)) return;
        h_.step();
    }
}

void BalanceBot::shoot(GameRun& scene) {
    Choice meant = choose(scene);
    if (meant.swap) {  // a swap helps: taken at the model's rate, otherwise the best of the loaded ball
        if (chance(model_.swapRate) && swapBalls(scene)) ++swaps_;
        meant = choose(scene, false);
    }
    if (!meant.found) return;
    const float degrees = meant.degrees + static_cast<float>(std::normal_distribution<double>(0, model_.aimDeg)(rng_));
    const int before = scene.run->shots;
    h_.tap(aimPoint(scene, std::clamp(degrees, kFanFrom, kFanTo)));
    if (scene.run->shots == before) return;  // the erred aim found no cell: the player aims again
    ++shots_;
    if (scene.run->won && scene.run->timer) timeLeft_ = scene.run->timer->percent() / 100 * scene.run->timer->totalSec;
    if (!scene.run->won) maybeUndo(scene, meant);
}

void BalanceBot::maybeUndo(GameRun& scene, const Choice& meant) {
    const bool astray = scene.run->sendPos != meant.cell && scene.run->popped == 0 && meant.value >= 10;
    if (!astray || !scene.bar || !scene.bar->offers(BubMenu::kUndo) || !chance(model_.undoRate)) return;
    waitReady(60 * 10);
    if (running<GameRun>() == &scene && buyAndUndo()) ++undos_;
}

bool BalanceBot::buyAndUndo() {
    GameRun* scene = running<GameRun>();
    QVMenu* undo = scene->bar->button(scene->bar->undoTag);
    if (!undo) return false;
    const int fired = scene->run->ballsLeft();
    h_.tap(centreOf(undo));
    h_.step(2);
    if (GameProp* prop = running<GameProp>()) {
        h_.tap(centreOf(prop->getChildByTag(GameProp::kBuyTag)));
        h_.tap(centreOf(prop->getChildByTag(GameProp::kCloseTag)));
        for (int i = 0; i < 120 && running<GameRun>() != scene; ++i) h_.step();
        if (running<GameRun>() != scene) return false;
        h_.tap(centreOf(undo));
    }
    waitReady(60 * 5);
    return running<GameRun>() == scene && scene->run->ballsLeft() > fired;
}

BalanceBot::Outcome BalanceBot::playLevel(float maxSeconds) {
    const int maxFrames = static_cast<int>(maxSeconds * 60);
    const int waitFrames = static_cast<int>(model_.secondsPerShot * 60 + 0.5);
    int waited = 0;
    for (int frame = 0; frame < maxFrames; ++frame) {
        const std::string name = h_.runningSceneName();
        if (name == "GameWinFail") return GameData::getInstance()->win ? Outcome::Won : Outcome::Lost;
        if (name == "GameBubbleTime") return Outcome::Lost;  // the continue offer: out of balls or time
        GameRun* scene = running<GameRun>();
        const bool ready = scene && scene->run && !scene->countdown && scene->run->ready && !scene->run->won;
        waited = ready ? waited + 1 : 0;
        if (ready && waited > waitFrames) {
            if (!followLesson(*scene)) shoot(*scene);  // a lesson's control is what the player taps then
            waited = 0;
        }
        h_.step();
    }
    return Outcome::Timeout;
}
