// play/game_run.h - GameRun: the scene in which a level is played. It copies
// the chosen level (lvPick) into runLv, hands out the boosters bought before
// the level, chooses the installation's seed offset once, creates the turn
// controller and the aiming ray, picks the theme, stacks the play-field
// layers, starts "run.mp3" and the countdown, and forwards the finger to the
// aiming (one touch at a time). The Back key pauses the level as the bar's
// pause button does: only while the controller is ready (never mid-shot).
// While the countdown or a lesson is on screen the scene holds the rating
// prompt back (qv_adHoldRating); the frame it is free, a waiting prompt shows.
//
//   GameData::getInstance()->lvPick = 4;
//   qv_scenePush(GameRun::createScene());
//
// Dependencies: play (everything), qvwidgets, My, GameData, qvframework.
// Main thread only.
#pragma once

#include <memory>  // Required for: std::unique_ptr (the play keys)

#include "engine/scene.h"
#include "play/key_aim.h"          // Required for: KeyAim (the play keys, held by the scene)
#include "qvframework/back_key.h"  // Required for: QVBackHandler (Back pauses)
#include "qvframework/scene_stack.h"
#include "qvwidgets/key_focus.h"  // Required for: QVKeyReceiver (the play keys)

namespace hx {
class Touch;
class Event;
}  // namespace hx

class BubRun;
class BubRay;
class BubMenu;
class Bub321;

class GameRun : public hx::Layer, public QVBackHandler, public QVKeyReceiver {
public:
    QV_CREATE_SCENE(GameRun)
    bool init() override;
    virtual QVScene* getQVScene();
    void onExit() override;    // frees the aiming world once the scene has left the stack (not when a dialog covers it)
    bool onBackQV() override;  // Back: pushes the pause dialog when the controller is ready; always true (handled)
    bool onKeyQV(hx::KeyCode key, bool pressed) override;  // the play keys (KeyAim); true for those

    bool onTouchBegan(hx::Touch* touch, hx::Event* event);
    void onTouchMoved(hx::Touch* touch, hx::Event* event);
    void onTouchEnded(hx::Touch* touch, hx::Event* event);

    static int chooseSeedAdd(long seconds, long micros);  // the seed offset from the time of day (seconds, microseconds); never 0

    BubRun* run = nullptr;
    BubRay* ray = nullptr;
    BubMenu* bar = nullptr;
    Bub321* countdown = nullptr;    // null once the countdown has ended (it removes itself)
    hx::Layer* rayLayer = nullptr;  // holds the ray, under the bubbles
    bool theme = true;              // ball-count theme (true) or time theme

protected:
    GameRun() = default;
    ~GameRun() override;

private:
    void aim(hx::Vec2 at);                  // lastAim = at; the ray aims; visible exactly when it found a cell
    bool aiming() const;                    // the controller takes touches: ready and not won
    void stackLayers();                     // background, ray, board, overlays, header, counter, bar, countdown
    void listenToTouches();                 // one-by-one listener on this layer
    void listenToKeys();                    // the play keys, and their repeat every frame
    bool swapButtonAt(hx::Vec2& at) const;  // the bar's swap button's centre on the canvas; false when it has none
    bool busy() const;                      // the countdown or a lesson is on screen
    void holdRatingWhileBusy();             // every frame: the rating prompt is held exactly while busy()
    void paceIdleDrawing();                 // every frame: the scene's animation draw interval, by aiming()

    // While the launcher waits for a shot only slow things move (the glow
    // turns 3 degrees a frame, the lesson hand, a moving board's creep): they
    // draw 30 times a second, which halves an idle level's cost; touches and
    // keys draw at once, and a shot in flight, the pops and the results draw
    // every frame.
    static constexpr float kIdleDrawInterval = 1.0f / 30;
    static constexpr const char* kIdleDrawKey = "GameRun.idleDraw";

    static constexpr const char* kBusyKey = "GameRun.busy";
    static constexpr const char* kKeysKey = "GameRun.keys";
    std::unique_ptr<KeyAim> keys_;
    bool ratingHeld_ = false;  // this scene holds the rating prompt (qv_adHoldRating)
};
