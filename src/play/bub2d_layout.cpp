// Bub2d: the play field's layout (init2d), the side walls and the level
// set-up's question marks.
//
// Layout pictures ("...png1") start at their place on the artist's layout
// (QVSprite does that); pieces that belong together are placed at their
// layout distance from a reference picture (qv_gatePositionRelateTo), so the
// launcher stays in one piece whatever the screen's shape. Everything derived
// from the layout (sendXY, nextXY, topLineY, bottomLineY, the row geometry) is
// worked out here once.
#include "play/bub2d.h"

#include <algorithm>  // Required for: std::clamp

#include "engine/scene.h"              // Required for: hx::Layer
#include "qvcore/log.h"                // Required for: __QVLOG (no bubble width)
#include "qvframework/geometry.h"      // Required for: qv_vsAt, qv_vsY, qv_gatePositionRelateTo, qv_vsFollow
#include "qvframework/sprite_sheet.h"  // Required for: qv_gateGetSizeOfPng1
#include "qvwidgets/qv_sprite.h"       // Required for: QVSprite
#include "state/game_data.h"           // Required for: GameData::aimNode

namespace {

const char* const kWallName = "wall";  // node name of the two side walls in the wall layer
constexpr float kFallbackCellW = 60;   // points, when the colour-0 bubble has no size

// A layout picture placed at its layout distance from a reference picture.
QVSprite* relatedSprite(const char* refName, hx::Node* ref, const char* name) {
    QVSprite* s = QVSprite::create(name);
    qv_gatePositionRelateTo(refName, ref, name, s);
    return s;
}

}  // namespace

hx::Layer* Bub2d::init2d() {
    bub2dINI();
    viewLayer = hx::Layer::create();
    moveLayer = hx::Layer::create();
    wallLayer = hx::Layer::create();
    timerLayer = hx::Layer::create();
    launcherLayer = hx::Layer::create();
    viewLayer->addChild(moveLayer);
    viewLayer->addChild(wallLayer);
    viewLayer->addChild(timerLayer);
    viewLayer->addChild(launcherLayer);
    sendBall = sendGlow = nextBall = flyBall = nullptr;
    layoutLines();
    layoutLauncher();
    layoutNext();
    layoutGeometry();
    fillBubbles();
    return bubbleLayer.get();
}

// Top line under the header picture, bottom line at its layout place.
void Bub2d::layoutLines() {
    QVSprite* top = QVSprite::create("p5-13.png1");
    const float topH = top->getContentSize().height;
    const float headerH = qv_gateGetSizeOfPng1("p5-02.png1").height;
    topLineY = qv_vsY(1) - headerH - topH * 0.5f + static_cast<float>(topLineOffY);
    top->setPositionY(topLineY);
    boardTop = topLineY - topH * 0.5f;
    wallLayer->addChild(top);

    QVSprite* bottom = QVSprite::create("p5-14.png1");
    bottomLineY = bottom->getPosition().y;
    bottomLineTop_ = bottomLineY + bottom->getContentSize().height * 0.5f;
    wallLayer->addChild(bottom);
}

// Base, tube parts and ball slot; the turning tube sits on the slot.
void Bub2d::layoutLauncher() {
    launcherLayer->addChild(QVSprite::create("p5-07.png1"));
    QVSprite* ref = QVSprite::create("p5-08.png1");
    ref->setVisible(false);
    launcherLayer->addChild(ref);
    launcherLayer->addChild(relatedSprite("p5-08.png1", ref, "p5-08-01.png1"));
    QVSprite* slot = relatedSprite("p5-08.png1", ref, "p5-08-00.png1");
    launcherLayer->addChild(slot);
    sendXY = slot->getPosition();

    QVSprite* turning = QVSprite::create("p5-08.png1");
    turning->setAnchorPoint(tubeAnchor);
    turning->setPosition(sendXY);
    launcherLayer->addChild(turning, 1);  // over everything else of the launcher
    tube = turning;
    GameData::getInstance()->aimNode = turning;
}

// The next-ball slot; its placeholder ball gives way to lines[1] at picLineAct.
void Bub2d::layoutNext() {
    QVSprite* placeholder = QVSprite::create("p5-08-00.png1");
    launcherLayer->addChild(placeholder);
    nextBall = placeholder;
    QVSprite* slot = QVSprite::create("p5-06.png1");
    launcherLayer->addChild(slot);
    nextXY = slot->getPosition() + nextOffset;
    placeholder->setPosition(nextXY);
    launcherLayer->addChild(relatedSprite("p5-06.png1", slot, "p5-07.png1"));
    // The slot follows its layout spot when the window changes shape; the
    // next ball's place (and the ball waiting there) go with it.
    qv_vsFollow(launcherLayer, [this](hx::Node*) {
        const hx::Vec2 was = nextXY;
        nextXY = qv_gateGetPositionOfPng1InScreen("p5-06.png1") + nextOffset;
        if (nextBall) nextBall->setPosition(nextBall->getPosition() + (nextXY - was));
    });
}

void Bub2d::layoutGeometry() {
    cellW = qv_gateGetSizeOfPng1("p00-02.png1").width;
    if (!(cellW > 0)) {
        __QVLOG(__FILE__, __LINE__)("Bub2d: p00-02.png1 has no width, using %.0f points", double(kFallbackCellW));
        cellW = kFallbackCellW;
    }
    rowH = cellW * 0.9f;
    ballR = cellW * ballRE * 0.5f;
    lowLimit = bottomLineTop_ + 2 * (bottomLineTop_ - sendXY.y);
    fullRows_ = std::max(0, static_cast<int>((boardTop - lowLimit) / rowH));
    visibleRows = mode == 2 ? fullRows_ / 2 + 1 : fullRows_;
    x0 = qv_vsAt(0.5f, 0.5f).x - cellW * 11 * 0.5f + cellW * 0.25f;
    yTop = boardTop + static_cast<float>(firstRowOffY) - (cellW * 0.5f + 2.0f);
    yRow0 = yTop;
}

void Bub2d::fillBubbles() {
    cellSprite.fill(nullptr);
    bubbleLayer = hx::Layer::create();
    const int cells = std::clamp(rowNum, 0, kMaxRows) * kCols;
    for (int q = 0; q < cells; ++q) {
        if (isEmpty(board[q])) continue;
        QVSprite* s = ball(board[q]);
        s->setPosition(position(q));
        bubbleLayer->addChild(s);
        cellSprite[q] = s;
    }
}

void Bub2d::setLR(bool theme) {
    if (!wallLayer) return;
    while (hx::Node* old = wallLayer->getChildByName(kWallName)) old->removeFromParent();
    const char* picture = theme ? "p5-01-01.png" : "p6-01-01.png";
    const float cx = qv_vsAt(0.5f, 0.5f).x;
    const float half = cellW * 11 * 0.5f + cellW * 0.25f;
    for (int side = 0; side < 2; ++side) {
        QVSprite* wall = QVSprite::create(picture);
        wall->setAnchorPoint({1, 0.5f});
        if (side == 1) wall->setScaleX(-1);  // mirrored: it reaches to the right of its x
        wall->setPositionX(side == 0 ? cx - half : cx + half);
        wallLayer->addChild(wall, 0, kWallName);
    }
}

// The model draws the question marks (and the mode); each new one gets its
// sprite, and moving mode shows half the rows.
void Bub2d::setUnknow(bool enable, bool doubleScoreOn) {
    const Plane before = board;
    BubBase::setUnknow(enable, doubleScoreOn);
    visibleRows = mode == 2 ? fullRows_ / 2 + 1 : fullRows_;
    for (int q = 0; q < kCells; ++q)
        if (board[q] == kUnknow && before[q] != kUnknow) unBall(q, kUnknow, 0);
}
