// GameRun: the play scene. init() builds the whole level at once (saved
// state, boosters, seed offset, controller, ray, theme, layers, music,
// countdown); afterwards the scene only forwards the finger to the aiming.
//
// Touch table (only while the controller is ready and the level not won):
//   began / moved  lastAim = location; the ray aims there; the ray layer is
//                  visible exactly when the aim found a landing cell, and
//                  then shows its dots
//   ended          lastAim below the launcher: nothing; otherwise, when the
//                  ray layer is visible, "send.wav" and the shot is fired
//   cancelled      nothing (the aim stays, nothing fires)
// Every button of the bar, the countdown and the lessons lies above this
// layer and swallows its own touches, so the scene sees only the rest.
#include "play/game_run.h"

#include <sys/time.h>  // Required for: gettimeofday (the seed offset)

#include <cstdint>  // Required for: int32_t, uint32_t (the wrapping product)
#include <cstdlib>  // Required for: std::abs

#include "board/qv_rand.h"            // Required for: qv_rand (the theme draw)
#include "engine/event_dispatcher.h"  // Required for: the one-by-one touch listener
#include "play/background_pause.h"    // Required for: play_pauseInBackground
#include "play/bub_321.h"             // Required for: Bub321 (the countdown)
#include "play/bub_fnt.h"             // Required for: BubFnt (added to the scene)
#include "play/bub_menu.h"            // Required for: BubMenu (the booster bar)
#include "play/bub_move.h"            // Required for: BubMove (added to the scene)
#include "play/bub_ray.h"             // Required for: BubRay (aiming)
#include "play/bub_run.h"             // Required for: BubRun (the level)
#include "play/bub_score.h"           // Required for: BubScore (added to the scene)
#include "play/bub_time.h"            // Required for: BubTime (time mode)
#include "play/bub_tutorial.h"        // Required for: the lessons (the rating prompt waits for them)
#include "play/key_aim.h"             // Required for: KeyAim (the play keys)
#include "play/play_routes.h"         // Required for: play_pushPause (Back)
#include "qvcore/log.h"               // Required for: __QVLOG
#include "qvframework/ad_policy.h"    // Required for: qv_adHoldRating, qv_adReleaseRating
#include "qvwidgets/qv_menu.h"        // Required for: QVMenu (the swap button the Swap key taps)
#include "qvwidgets/qv_sprite.h"      // Required for: QVSprite (the background)
#include "qvwidgets/sound_player.h"   // Required for: QVPlayer (stopping the running music)
#include "state/game_data.h"          // Required for: GameData
#include "state/my.h"                 // Required for: My::mp3, My::mp4

namespace {

enum BoosterKind { kAddBallKind = 0, kGuideKind = 1, kRainbowKind = 2, kDoubleKind = 3 };

// Adds a node to the scene unless it already hangs somewhere (a piece that
// placed itself keeps its place).
void addOnce(hx::Node* parent, hx::Node* child) {
    if (child && !child->getParent()) parent->addChild(child);
}

}  // namespace

int GameRun::chooseSeedAdd(long seconds, long micros) {
    // The millisecond clock as a 32-bit product that wraps, as the device's
    // 32-bit time arithmetic did; then single precision, then a division in
    // double precision.
    const int32_t ms = static_cast<int32_t>(static_cast<uint32_t>(seconds) * 1000u);
    const float f = static_cast<float>(static_cast<double>(static_cast<float>(ms)) + static_cast<double>(micros) / 1000.0);
    const int seed = std::abs(static_cast<int>(static_cast<double>(f) / 1000.0));
    // 0 means "not chosen yet" in the saved state: a clock that yields 0 would
    // make every level start choose again, so it counts as 1.
    return seed == 0 ? 1 : seed;
}

bool GameRun::init() {
    if (!hx::Layer::init()) return false;
    GameData* gd = GameData::getInstance();
    gd->runLv = gd->lvPick;
    GameData::save();
    gd->colorNum = gd->propNum[gd->boosterSlot(kRainbowKind)];
    const int addSlot = gd->boosterSlot(kAddBallKind);
    gd->addBall = gd->propOn[addSlot] >= 1 ? gd->propNum[addSlot] : 0;
    if (gd->seedAdd == 0) {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        gd->seedAdd = chooseSeedAdd(static_cast<long>(tv.tv_sec), static_cast<long>(tv.tv_usec));
        GameData::save();
    }
    gd->aimNode = nullptr;

    run = BubRun::create(gd->runLv);
    if (!run) {
        __QVLOG(__FILE__, __LINE__)("GameRun: level %d could not be built", gd->runLv);
        return false;
    }
    ray = BubRay::create(run);
    if (!ray) {
        __QVLOG(__FILE__, __LINE__)("GameRun: the aiming ray of level %d could not be built", gd->runLv);
        return false;
    }
    run->setRay(ray);

    const unsigned r = qv_rand();  // drawn in every mode: the draws after it stay the same
    theme = run->mode == 1 || (run->mode == 2 && r % 100 <= 49);
    run->setLR(theme);
    stackLayers();

    QVPlayer::getInstance()->stopBackgroundMusic();
    My::mp4("run.mp3", true);
    listenToTouches();
    listenToKeys();
    play_pauseInBackground(this);
    qv_adHoldRating();  // the countdown comes first
    ratingHeld_ = true;
    schedule([this](float) { holdRatingWhileBusy(); }, kBusyKey);
    schedule([this](float) { paceIdleDrawing(); }, kIdleDrawKey);
    return true;
}

void GameRun::stackLayers() {
    addChild(QVSprite::create(theme ? "p5-01.png" : "p6-01.png"));
    rayLayer = hx::Layer::create();
    rayLayer->addChild(ray);
    addChild(rayLayer);  // under the bubbles
    addChild(run);
    addOnce(this, run->move);
    addOnce(this, run->viewLayer.get());
    addOnce(this, run->overlayLayer.get());
    if (run->timer && run->timerLayer) addOnce(run->timerLayer, run->timer);
    addOnce(this, run->score);
    addOnce(this, run->fnt);
    bar = BubMenu::create(run);
    if (bar) {
        run->bar = bar;
        addChild(bar);
    } else {
        __QVLOG(__FILE__, __LINE__)("GameRun: the booster bar could not be built");
    }
    countdown = Bub321::create([this] {
        countdown = nullptr;  // the countdown removes itself right after this
        run->afterCountdown();
    });
    if (countdown) addChild(countdown);
}

bool GameRun::busy() const {
    if (countdown) return true;
    for (hx::Node* child : getChildren())
        if (dynamic_cast<BubTutorial*>(child) || dynamic_cast<BubTutorial2*>(child) || dynamic_cast<BubColor*>(child))
            return true;
    return false;
}

void GameRun::holdRatingWhileBusy() {
    const bool hold = busy();
    if (hold == ratingHeld_) return;
    ratingHeld_ = hold;
    if (hold) qv_adHoldRating();
    else qv_adReleaseRating(true);
}

void GameRun::paceIdleDrawing() {
    if (hx::Scene* scene = getScene()) scene->setAnimationDrawInterval(aiming() ? kIdleDrawInterval : 0);
}

void GameRun::listenToTouches() {
    auto* listener = hx::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](hx::Touch* t, hx::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](hx::Touch* t, hx::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](hx::Touch* t, hx::Event* e) { onTouchEnded(t, e); };
    hx::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, this);
}

void GameRun::listenToKeys() {
    keys_ = std::make_unique<KeyAim>(run, ray, [this](hx::Vec2& at) { return swapButtonAt(at); });
    schedule([this](float dt) { keys_->update(dt); }, kKeysKey);
}

bool GameRun::swapButtonAt(hx::Vec2& at) const {
    QVMenu* swap = bar ? bar->button(BubMenu::kSwapTag) : nullptr;
    if (!swap || !swap->isVisible() || !swap->getParent()) return false;
    at = swap->getParent()->convertToWorldSpace(swap->getPosition());
    return true;
}

bool GameRun::onKeyQV(hx::KeyCode key, bool pressed) { return keys_ && keys_->key(key, pressed); }

QVScene* GameRun::getQVScene() { return dynamic_cast<QVScene*>(getScene()); }

bool GameRun::aiming() const { return run && ray && run->ready && !run->won; }

void GameRun::aim(hx::Vec2 at) {
    ray->lastAim = at;
    ray->setVisible(ray->touch(at));
    if (ray->isVisible()) ray->touch();
}

bool GameRun::onTouchBegan(hx::Touch* touch, hx::Event* event) {
    (void)event;
    // Claimed even while not ready: a finger that is already down when the
    // controller opens takes over the aiming with its next move.
    if (aiming()) aim(touch->getLocation());
    return true;
}

void GameRun::onTouchMoved(hx::Touch* touch, hx::Event* event) {
    (void)event;
    if (aiming()) aim(touch->getLocation());
}

void GameRun::onTouchEnded(hx::Touch* touch, hx::Event* event) {
    (void)touch;
    (void)event;
    if (!aiming()) return;
    if (ray->lastAim.y < run->sendXY.y) return;  // released below the launcher: no shot
    if (!ray->isVisible()) return;
    My::mp3("send.wav", false);
    run->eventSend();
}

bool GameRun::onBackQV() {
    // As the pause button: ignored while a shot, the countdown or the
    // scroll-in is under way. Handled either way, so nothing below reacts.
    if (run && run->ready) play_pushPause();
    return true;
}

void GameRun::onExit() {
    hx::Layer::onExit();
    if (keys_) keys_->stop();  // a turn held while a dialog comes up: the touch is let go
    // A dialog pushed over the play scene makes it exit too; the world goes
    // only when the scene has left the stack for good.
    hx::Scene* scene = getScene();
    for (hx::Scene* s : qv_sceneGetSceneStack())
        if (s == scene) return;
    if (ray) ray->destroyWorld();
}

GameRun::~GameRun() {
    if (ray) ray->destroyWorld();
    // Gone with a lesson still up (quit from the pause dialog): the prompt
    // waits for the next request rather than popping up over what comes next.
    if (ratingHeld_) qv_adReleaseRating(false);
}
