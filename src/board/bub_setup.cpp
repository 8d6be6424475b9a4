// The level set-up draws that follow generation: question marks, play mode,
// full score and whether bombs can come. They belong to the view's level
// start but need no engine, so the board view and the lab share them.
#include "board/bub_base.h"
#include "board/qv_rand.h"

void BubBase::setUnknow(bool enable, bool doubleScoreOn) {
    const unsigned r = qv_rand() % 100u;  // always drawn
    unknowOn = enable && r < 30u;
    doubleScore = doubleScoreOn;
    if (unknowOn) {
        for (int q = 0; q < kCells; ++q) {
            if (isEmpty(board[q])) continue;
            if (qv_rand() % 100u < 4u) board[q] = kUnknow;
        }
    }
    mode = calculateMode();
    scoreFull = calculateScore(bonusFactor);
    boomLeft = tune.boomMax;
    calculateBoom();
}

int BubBase::calculateMode() {
    if (level <= 4) return 1;
    const auto forced = static_cast<unsigned>(tune.forceMode);
    if (forced <= 2u) return static_cast<int>(forced);
    if (level == 5) return 0;
    if (level == 6) return 2;
    const unsigned r = qv_rand() % 100u;
    return r < 33u ? 0 : r < 66u ? 1 : 2;
}

int BubBase::calculateScore(int& bonus) {
    const int d = byteScore(static_cast<uint8_t>(colorKinds / 2));
    const int full = (rowNum * kCols + sendNum) * d * 2;
    const int per = d * sendNum;
    bonus = per != 0 ? full / per : 0;  // a level without shots gets no bonus factor
    return full;
}

bool BubBase::calculateBoom() {
    bool allowed = false;
    if (openLevels > 10) allowed = qv_rand() % 100u < 36u;
    if (!allowed) tune.boomMax = 0;
    return allowed;
}
