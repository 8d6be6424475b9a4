// play/game_bubble_time.h - GameBubbleTime: the continue offer, pushed over
// the play scene when the balls (ball-count mode) or the time (time mode) run
// out. More balls or seconds for gems, against a countdown; declining or the
// countdown's end replaces it with the result screen as a loss; accepting
// without enough gems opens the coin and gem shop and keeps the offer.
//
//   qv_scenePush(GameBubbleTime::createScene());   // GameData::outOfBalls says which
//
// The screen shows a half-size snapshot of the scene below under a dark veil
// (built in init, so create it while the play scene is still on screen). The
// countdown label starts at `count` and loses one every second (a scheduled
// callback, key kTimerKey, paused while the shop covers the offer); below 0
// the offer ends as declined. Once the offer is decided, further taps and
// ticks are ignored.
//
// Tuning: "加球加秒消耗钻石数", "失败加球数", "失败加秒数", "倒计时秒数",
// "计时字体动画持续", "计时字体缩放倍数", "消耗字体", "添加字体", "计时字体".
// Dependencies: qvframework (scene stack, snapshot), qvwidgets, My,
// GameData, play_routes (result screen, shop). Main thread only.
#pragma once

#include "engine/scene.h"
#include "qvframework/scene_stack.h"

class QVLabel;
class QVMenu;

class GameBubbleTime : public hx::Layer {
public:
    static constexpr int kDeclineTag = 0;  // button tags (children of the layer)
    static constexpr int kAcceptTag = 1;
    static constexpr const char* kTimerKey = "GameBubbleTime.timer";

    QV_CREATE_SCENE(GameBubbleTime)
    bool init() override;
    virtual QVScene* getQVScene();
    void timer(float dt);         // the one-second countdown
    void callFunc(QVMenu* menu);  // tag 0 decline, tag 1 accept

    int gemCost = 0;
    int addBalls = 0;
    int addSecs = 0;
    int count = 0;
    float pulseSec = 0;
    float pulseScale = 1;
    QVLabel* countLabel = nullptr;
    float countScale = 1;  // the countdown label's base scale

protected:
    GameBubbleTime() = default;

private:
    void readTuning();
    void buildPictures(bool balls);  // background, panel, the add picture and its number
    void buildButtons();             // decline, accept with the gem cost
    void decline();                  // win = 0, the result screen takes this scene's place
    void accept();

    bool decided_ = false;  // declined, timed out or paid: the offer is on its way out
};
