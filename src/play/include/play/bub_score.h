// play/bub_score.h - BubScore: the play scene's header. Level number, the
// running score counting up towards the level's score, the best score of the
// level, and a progress bar with three star marks at 33, 66 and 100 % of the
// full score. The turn controller writes `gain`, `gainTime` and `scoreNow`
// after each shot (and `scoreNow` on undo); the per-frame update counts
// `scoreShown` up so that a gain takes about `gainTime` seconds.
//
//   BubScore* score = BubScore::create(run->scoreFull);
//   score->gain = 60; score->gainTime = 1; score->scoreNow += 60;
//
// Tuning: "BubScore等级fnt", "BubScore分数fnt", "BubScore高分fnt" (font styles).
// Dependencies: qvwidgets, My, GameData (runLv, lvScore, star).
// Main thread only.
#pragma once

#include "engine/scene.h"

namespace hx {
class ProgressTimer;
}
class QVLabel;

class BubScore : public hx::Layer {
public:
    static constexpr int kStarPercent[3] = {33, 66, 100};

    static BubScore* create(int scoreFull);  // autoreleased; null when init fails
    bool init(int scoreFull);                // header layout; GameData::star = 0
    void update(float dt) override;          // the count-up
    void scoreClone(int k);  // star k reached: mark, GameData::star = k + 1, "star.plist" burst on the bar

    int scoreFull = 0;
    int scoreNow = 0;
    int scoreShown = 0;
    int scoreBest = 0;
    int gain = 0;
    float gainTime = 1;
    uint8_t starOn[3] = {};
    uint8_t winCount = 0;  // set by the controller at a win: the count waits 15 frames
    int winFrames = 0;

    QVLabel* levelLabel = nullptr;
    QVLabel* scoreLabel = nullptr;
    QVLabel* bestLabel = nullptr;
    hx::ProgressTimer* bar = nullptr;

protected:
    BubScore() = default;
};
