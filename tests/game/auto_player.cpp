/*
 * Plays a level frame by frame by reading the live scene tree and tapping through the harness.
 * Each pass of the playLevel loop first looks at the running scene's name for an ending, then lets
 * a lesson on screen take the turn, and fires only when no lesson was tapped and the board is
 * ready. A shot is chosen by sweeping aim points through the scene's own ray and scoring each
 * landing cell on a copy of the board. The shot counter runs on over the player's lifetime.
 */
#include "auto_player.h"

#include <cmath>   // Required for: std::cos, std::sin
#include <vector>  // Required for: the aim candidates

#include "board/bub_base.h"
#include "board/qv_rand.h"
#include "engine/director.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "play/bub_321.h"
#include "play/bub_ray.h"
#include "play/bub_run.h"
#include "play/bub_tutorial.h"
#include "play/game_run.h"
#include "qvwidgets/qv_menu.h"
#include "state/game_data.h"
#include "touch_support.h"

namespace {

constexpr float kPi = 3.14159265f;

// Depth first, the node itself included, so the first match in child order wins. A null root gives
// null, which lets playScene search when no scene is running.
template <class T>
T* findNode(hx::Node* node) {
    if (!node) return nullptr;
    if (auto* hit = dynamic_cast<T*>(node)) return hit;
    for (hx::Node* child : node->getChildren())
        if (T* hit = findNode<T>(child)) return hit;
    return nullptr;
}

void collectMenus(hx::Node* node, std::vector<QVMenu*>& out) {
    if (!node || !node->isVisible()) return;
    if (auto* menu = dynamic_cast<QVMenu*>(node)) out.push_back(menu);
    for (hx::Node* child : node->getChildren()) collectMenus(child, out);
}

int count(const BubBase::Plane& p) {
    int n = 0;
    for (int i = 0; i < BubBase::kCells; ++i) n += p[i] != 0;
    return n;
}

// What a landing at `cell` is worth: bubbles removed first, then bubbles of
// the ball's colour next to it (a group in the making), then a high landing.
float shotValue(const BubBase& model, int cell) {
    // The trial shot changes marks and cells, so it runs on a copy; the neighbours below are read
    // from the untouched model.
    BubBase sim = model;
    const std::vector<uint8_t> saved = qv_randGetStatus();
    const int popped = sim.runSend(cell);
    const int removed = popped > 0 ? count(sim.freshMark) + count(sim.loneMark) : 0;
    qv_randSetStatus(saved);
    int around[6];
    const int n = model.round(around, cell, false);
    int same = 0;
    for (int i = 0; i < n; ++i) same += model.board[around[i]] == model.lines[0];
    // Three removed, two neighbours of the same colour and row 4 give 30 + 2 - 0.2 = 31.8. The row
    // term only breaks near ties: one neighbour outweighs 19 rows.
    return static_cast<float>(removed) * 10 + static_cast<float>(same) - static_cast<float>(cell / BubBase::kCols) * 0.05f;
}

}  // namespace

const char* toString(AutoPlayer::Outcome o) {
    switch (o) {
        case AutoPlayer::Outcome::Won: return "won";
        case AutoPlayer::Outcome::Lost: return "lost";
        case AutoPlayer::Outcome::Offer: return "continue offer";
        case AutoPlayer::Outcome::Timeout: return "timeout";
    }
    return "?";
}

GameRun* AutoPlayer::playScene() const {
    hx::Scene* scene = hx::Director::instance().getRunningScene();
    return findNode<GameRun>(scene);
}

// Picks the visible menu whose first child has the smallest box; menus without children are
// skipped, as they have nothing to measure.
hx::Node* AutoPlayer::lessonTarget(hx::Node* lesson) const {
    std::vector<QVMenu*> menus;
    collectMenus(lesson, menus);
    QVMenu* best = nullptr;
    float bestArea = 0;
    for (QVMenu* m : menus) {
        if (m->getChildren().empty()) continue;
        const hx::Size s = m->getChildren().front()->getBoundingBox().size;
        const float area = s.width * s.height;
        if (!best || area < bestArea) best = m, bestArea = area;
    }
    return best;
}

bool AutoPlayer::followLesson(GameRun* run) {
    hx::Node* lesson = findNode<BubTutorial>(run->getParent());
    if (!lesson) lesson = findNode<BubColor>(run->getParent());
    if (!lesson) lesson = findNode<BubTutorial2>(run->getParent());
    if (!lesson) return false;
    // The cast back is sound because lessonTarget returns either a QVMenu or null.
    auto* target = static_cast<QVMenu*>(lessonTarget(lesson));
    if (!target) return false;
    h_.tap(playtest::buttonCentre(target));
    h_.step(30);
    return true;
}

bool AutoPlayer::takeShot(GameRun* scene) {
    BubRun* run = scene->run;
    BubRay* ray = scene->ray;
    hx::Vec2 best;
    float bestValue = -1e9f;
    bool found = false;
    for (int deg = 10; deg <= 170; deg += 2) {
        const float a = static_cast<float>(deg) * kPi / 180;
        const hx::Vec2 at{run->sendXY.x + 240 * std::cos(a), run->sendXY.y + 240 * std::sin(a)};
        // A successful touch leaves the landing cell in ray->sendCell, so it must come before the
        // scoring.
        if (!ray->touch(at)) continue;
        const float value = aimOnly_ ? 0 : shotValue(*run, ray->sendCell);
        // Strictly greater, so of equal shots the one at the smallest angle stays.
        if (!found || value > bestValue) best = at, bestValue = value, found = true;
        if (aimOnly_) break;
    }
    if (!found) return false;
    h_.tap(best);
    ++shots_;
    return true;
}

AutoPlayer::Outcome AutoPlayer::playLevel(float maxSeconds) {
    const int maxFrames = static_cast<int>(maxSeconds * 60);
    // Counts passes of this loop, 900 s being 54000; the 30 frames stepped after a lesson tap are
    // not counted.
    for (int frame = 0; frame < maxFrames; ++frame) {
        const std::string name = h_.runningSceneName();
        if (name == "GameWinFail") return GameData::getInstance()->win ? Outcome::Won : Outcome::Lost;
        if (name == "GameBubbleTime") return Outcome::Offer;
        GameRun* scene = playScene();
        const bool counting = scene && findNode<Bub321>(scene->getParent());
        if (scene && scene->run && !counting && !followLesson(scene) && scene->run->ready && !scene->run->won)
            takeShot(scene);
        h_.step();
    }
    return Outcome::Timeout;
}
