// bub_score.cpp - BubScore: the play scene's header and its score count-up.
//
// The header "p5-02.png1" is the reference of the other pieces: each stands
// at its layout distance from it, so the whole header follows the header
// picture to the visible top edge. Positions are in this layer's space,
// which is screen space (the layer is never moved).
#include "play/bub_score.h"

#include <algorithm>  // Required for: std::clamp, std::max, std::min
#include <cmath>      // Required for: std::trunc
#include <string>     // Required for: picture names

#include "engine/progress_timer.h"  // Required for: hx::ProgressTimer (the bar)
#include "qvcore/log.h"             // Required for: __QVLOG (bad inputs)
#include "qvframework/geometry.h"   // Required for: qv_vsY, qv_gatePositionRelateTo
#include "qvwidgets/qv_label.h"     // Required for: QVLabel
#include "qvwidgets/qv_sprite.h"    // Required for: QVSprite
#include "state/game_data.h"        // Required for: GameData (runLv, lvScore, star)
#include "state/my.h"               // Required for: My::IFnt, My::fnt, My::fntStr, My::clone

namespace {

const char* const kHeader = "p5-02.png1";
const char* const kBar = "p5-16.png1";
const char* const kPieces[] = {"p5-05.png1", "p5-03.png1", "p5-04.png1", "p5-15.png1", "p5-17.png1"};
const char* const kFontLevel =
    "BubScore"
    "\xb5\xc8\xbc\xb6"
    "fnt";  // BubScore等级fnt
const char* const kFontScore =
    "BubScore"
    "\xb7\xd6\xca\xfd"
    "fnt";  // BubScore分数fnt
const char* const kFontBest =
    "BubScore"
    "\xb8\xdf\xb7\xd6"
    "fnt";                          // BubScore高分fnt
constexpr int kWinWaitFrames = 15;  // after a win the count-up waits this many frames
constexpr float kFramesPerSecond = 60;

// A label of the font `key` at the layout spot `marker`, relative to the header.
QVLabel* headerLabel(hx::Node* parent, hx::Node* header, const char* key, const char* marker, int value) {
    QVLabel* label = My::fnt(My::IFnt(key), qv_gatePositionRelateTo(kHeader, header, marker, nullptr));
    My::fntStr(label, value);
    parent->addChild(label);
    return label;
}

}  // namespace

BubScore* BubScore::create(int full) {
    auto* s = new BubScore();
    return hx::autoreleased(s, s->init(full));
}

bool BubScore::init(int full) {
    if (!hx::Layer::init()) return false;
    if (full <= 0) __QVLOG(__FILE__, __LINE__)("BubScore: full score %d is not positive, the bar counts from 1", full);
    scoreFull = full;
    GameData* d = GameData::getInstance();
    int lv = d->runLv;
    if (lv < 0 || lv >= GAME_LEVELS) {
        __QVLOG(__FILE__, __LINE__)("BubScore: level %d is out of range", lv);
        lv = std::clamp(lv, 0, GAME_LEVELS - 1);
    }
    scoreBest = d->lvScore[lv];
    d->star = 0;

    QVSprite* header = QVSprite::create(kHeader);
    header->setPositionY(qv_vsY(1) - header->getContentSize().height * 0.5f);
    addChild(header);
    for (const char* piece : kPieces) {
        QVSprite* s = QVSprite::create(piece);
        qv_gatePositionRelateTo(kHeader, header, piece, s);
        addChild(s);
    }
    bar = hx::ProgressTimer::create(QVSprite::create(kBar));
    bar->setMidpoint({0, 0.5f});    // fills from the left edge
    bar->setBarChangeRate({1, 0});  // horizontally only
    bar->setPercentage(0);
    qv_gatePositionRelateTo(kHeader, header, kBar, bar);
    addChild(bar);

    levelLabel = headerLabel(this, header, kFontLevel, "p5-05-p.png1", lv + 1);
    scoreLabel = headerLabel(this, header, kFontScore, "p5-03-p.png1", 0);
    bestLabel = headerLabel(this, header, kFontBest, "p5-04-p.png1", scoreBest);
    scheduleUpdate();
    return true;
}

void BubScore::update(float dt) {
    (void)dt;  // counts per frame: a gain takes gainTime seconds at 60 frames per second
    if (scoreShown == scoreNow) return;
    if (winCount && ++winFrames <= kWinWaitFrames) return;

    if (gainTime > 0) {
        const float next =
            std::trunc(static_cast<float>(scoreShown) + static_cast<float>(gain) / (gainTime * kFramesPerSecond) + 1.0f);
        // At least one point a frame (a negative gain must not stall the count), never past the score.
        scoreShown = std::min(std::max(static_cast<int>(next), scoreShown + 1), scoreNow);
    } else {
        scoreShown = scoreNow;  // no time to count in
    }
    if (scoreBest < scoreShown) {
        scoreBest = scoreShown;
        My::fntStr(bestLabel, scoreBest);
    }
    for (int k = 0; k < 3; ++k)
        if (!starOn[k] && static_cast<float>(scoreShown) >= static_cast<float>(scoreFull * kStarPercent[k]) / 100.0f)
            scoreClone(k);
    My::fntStr(scoreLabel, scoreShown);
    bar->setPercentage(static_cast<float>(scoreShown) * 100.0f / static_cast<float>(std::max(scoreFull, 1)));
}

void BubScore::scoreClone(int k) {
    if (k < 0 || k > 2) return;
    starOn[k] = 1;
    GameData::getInstance()->star = k + 1;
    const hx::Rect box = bar->getBoundingBox();  // in this layer's space
    const hx::Vec2 at{box.origin.x + box.size.width * static_cast<float>(kStarPercent[k]) / 100.0f,
                      box.origin.y + box.size.height * 0.5f};
    if (hx::Node* burst = My::clone("star.plist", at)) {
        burst->setScale(0.5f);
        addChild(burst);
    }
}
