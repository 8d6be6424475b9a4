// Bub2d: tuning, bubble sprites and the cell geometry of the board view. The
// layout of the play field is in bub2d_layout.cpp, the animations in
// bub2d_anim.cpp.
//
// Spaces: position(cell), the snap position(point) and sendRay work in
// bubble-layer space, where row 0 sits at yTop; the layer itself stands at
// (0, yRow0 - yTop) on the screen, so a screen point p is (p.x, p.y - (yRow0 - yTop))
// in bubble-layer space.
#include "play/bub2d.h"

#include <algorithm>  // Required for: std::max, std::min
#include <cmath>      // Required for: std::floor, std::ceil, sqrtf
#include <cstdio>     // Required for: std::snprintf (picture names)
#include <cstdlib>    // Required for: std::atof
#include <string>     // Required for: INI keys, picture names

#include "engine/actions.h"       // Required for: Spawn, FadeTo, ScaleTo, RotateBy, RepeatForever, Sequence, MoveTo
#include "qvcore/ini.h"           // Required for: qv_iniInt, qv_iniFloat, qv_iniChar
#include "qvcore/log.h"           // Required for: __QVLOG (broken tuning, unknown bytes)
#include "qvwidgets/qv_sprite.h"  // Required for: QVSprite
#include "state/game_data.h"      // Required for: GameData::aimNode (cleared with the tube)

namespace {

const char* const kTopLineOffKey =
    "\xc9\xcf\xcf\xdf"
    "offy";  // 上线offy
const char* const kFirstRowOffKey =
    "\xc9\xcf\xcf\xdf"
    "1st\xc5\xc5"
    "offy";  // 上线1st排offy
const char* const kTubeAnchorKey =
    "\xb7\xa2\xc9\xe4\xcd\xb2"
    "ap";                                                                       // 发射筒ap
const char* const kNextOffsetKey = "\xba\xf2\xd1\xa1\xc7\xf2\xc6\xab\xd2\xc6";  // 候选球偏移
const char* const kBallRadiusKey =
    "\xb7\xa2\xc9\xe4\xc7\xf2\xb0\xeb\xbe\xb6"
    "e";  // 发射球半径e
const char* const kMoveDelKey =
    "\xc6\xe5\xc5\xcc\xd2\xc6\xb6\xaf"
    "Del";  // 棋盘移动Del
const char* const kMoveDurKey =
    "\xc6\xe5\xc5\xcc\xd2\xc6\xb6\xaf"
    "Dur";  // 棋盘移动Dur
const char* const kSlowKey =
    "\xc6\xe5\xc5\xcc\xc2\xfd\xc2\xfd"
    "e";  // 棋盘慢慢e
const char* const kFallDelayKey =
    "\xb5\xf4\xcf\xc2\xb6\xaf\xbb\xad"
    "Dela";  // 掉下动画Dela
const char* const kFallSpeedKey =
    "\xb5\xf4\xcf\xc2\xb6\xaf\xbb\xad"
    "Dure";  // 掉下动画Dure
const char* const kFallRowsKey =
    "\xb5\xf4\xcf\xc2\xb6\xaf\xbb\xad"
    "Yra";  // 掉下动画Yra
const char* const kFallParticleKey =
    "\xb5\xf4\xcf\xc2\xb6\xaf\xbb\xad\xc1\xa3\xd7\xd3"
    "Dur";  // 掉下动画粒子Dur
const char* const kPopIntervalKey =
    "\xcf\xfb\xb3\xfd\xb6\xaf\xbb\xad"
    "i";  // 消除动画i
const char* const kPopFontKey =
    "\xcf\xfb\xb3\xfd"
    "fnt";  // 消除fnt

constexpr int kFallbackFallSpeed = 1000;  // points per second, when the tuned fall speed is not positive
constexpr int kLastPicture = 9;           // bytes 0..9 have pictures (p00-02 .. p00-11)

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// "p00-%02d<suffix>" of byte v + 2; an unknown byte is logged and gives a
// name without a picture (the sprite then shows nothing).
std::string bubblePicture(int v, const char* suffix) {
    if (v < 0 || v > kLastPicture) __QVLOG(__FILE__, __LINE__)("Bub2d: no bubble picture for byte %d", v);
    char name[40];
    std::snprintf(name, sizeof name, "p00-%02d%s", v + 2, suffix);
    return name;
}

}  // namespace

Bub2d::Bub2d() {
    cellSprite.fill(nullptr);
    boardCopy = board;
}

Bub2d::~Bub2d() {
    if (tube) {
        GameData* gd = GameData::getInstance();
        if (gd->aimNode == tube) gd->aimNode = nullptr;
    }
}

// [SECTION] Tuning

// Full-width GBK characters (first byte 0xA3) become their ASCII byte, the
// ideographic space becomes a space; other two-byte characters stay.
hx::Vec2 Bub2d::parseFullWidthXY(const std::string& text) {
    std::string narrow;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80 || i + 1 >= text.size()) {
            narrow += text[i];
            continue;
        }
        const auto d = static_cast<unsigned char>(text[i + 1]);
        if (c == 0xA3) narrow += static_cast<char>(d - 128);
        else if (c == 0xA1 && d == 0xA1) narrow += ' ';
        else narrow.append(text, i, 2);
        ++i;
    }
    const size_t comma = narrow.find(',');
    const std::string xs = trimmed(narrow.substr(0, comma));
    const std::string ys = comma == std::string::npos ? std::string() : trimmed(narrow.substr(comma + 1));
    return {static_cast<float>(std::atof(xs.c_str())), static_cast<float>(std::atof(ys.c_str()))};
}

void Bub2d::bub2dINI() {
    topLineOffY = qv_iniInt(kTopLineOffKey);
    firstRowOffY = qv_iniInt(kFirstRowOffKey);
    tubeAnchor = parseFullWidthXY(qv_iniChar(kTubeAnchorKey));
    nextOffset = My::iccp(kNextOffsetKey);
    ballRE = qv_iniFloat(kBallRadiusKey);
    moveDel = qv_iniFloat(kMoveDelKey);
    moveDur = qv_iniFloat(kMoveDurKey);
    slowE = qv_iniFloat(kSlowKey);
    float delA = 0, delB = 0;
    My::ixy(delA, delB, kFallDelayKey);
    fallDelA = static_cast<int>(delA);
    fallDelB = static_cast<int>(delB);
    fallSpeed = qv_iniInt(kFallSpeedKey);
    if (fallSpeed <= 0) {
        __QVLOG(__FILE__, __LINE__)("Bub2d: fall speed %d is not positive, using %d points per second", fallSpeed, kFallbackFallSpeed);
        fallSpeed = kFallbackFallSpeed;
    }
    My::ixy(fallRowsA, fallRowsB, kFallRowsKey);
    fallParticleDur = qv_iniFloat(kFallParticleKey);
    popInterval = qv_iniFloat(kPopIntervalKey);
    popFont = My::IFnt(kPopFontKey);
}

// [SECTION] Sprites

QVSprite* Bub2d::ball(int v) { return QVSprite::create(bubblePicture(v, ".png")); }

QVSprite* Bub2d::ballColor(int v) {
    QVSprite* glow = QVSprite::create(bubblePicture(v, "-01.png"));
    glow->setScale(0);
    glow->runAction(hx::Spawn::create({hx::FadeTo::create(1, 128), hx::ScaleTo::create(1, 0.5f)}));
    glow->runAction(hx::RepeatForever::create(hx::RotateBy::create(1, 180)));
    return glow;
}

void Bub2d::putCellSprite(int cell, hx::Sprite* sprite) {
    if (hx::Sprite* old = cellSprite[cell]; old && old != sprite) old->removeFromParent();
    if (!sprite->getParent() && bubbleLayer) bubbleLayer->addChild(sprite);
    cellSprite[cell] = sprite;
}

void Bub2d::unBall(int cell, int v, int kind) {
    if (cell < 0 || cell >= kCells) return;
    hx::Sprite* old = cellSprite[cell];
    hx::Node* parent = old && old->getParent() ? old->getParent() : bubbleLayer.get();
    if (!parent) return;
    QVSprite* fresh = ball(v);
    fresh->setPosition(position(cell));
    int z = 0;
    if (old) {
        fresh->setName(old->getName());
        z = old->getLocalZOrder();
        old->removeFromParent();
    }
    parent->addChild(fresh, z);
    cellSprite[cell] = fresh;
    if (kind != 1 && kind != 2) return;
    // The burst: a question mark (or rainbow ball) grows and fades over the new colour.
    const float s = kind == 1 ? 1.2f : 0.9f;
    QVSprite* overlay = ball(kind == 1 ? kUnknow : kRainbow);
    overlay->setPosition(position(cell));
    parent->addChild(overlay, z);
    overlay->runAction(
        hx::Spawn::create({hx::Sequence::create({hx::ScaleTo::create(s * 0.1f, 2), hx::ScaleTo::create(s * 0.15f, 2.7f)}),
                           hx::FadeOut::create(s * 0.25f)}));
    overlay->runAction(hx::Sequence::create({hx::DelayTime::create(s * 0.3f), hx::RemoveSelf::create()}));
    fresh->setOpacity(0);
    fresh->runAction(hx::FadeIn::create(s * 0.25f));
}

void Bub2d::bodySwitch(int cell, bool remove) {
    if (!remove || cell < 0 || cell >= kCells) return;
    if (hx::Sprite* s = cellSprite[cell]) s->removeFromParent();
    cellSprite[cell] = nullptr;
}

// [SECTION] Geometry

hx::Vec2 Bub2d::position(int cell) const {
    const int row = cell / kCols, col = cell % kCols;
    float x = x0 + static_cast<float>(col) * cellW;
    if (row % 2 != 0) x += cellW * 0.5f;
    return {x, rowY(row)};
}

// The snap: a 4 x 4 window of cells around the point, lowest row first. The
// running best is kept as a truncated integer, so a later cell has to beat
// the earlier one by a whole point's truncation to replace it.
int Bub2d::position(hx::Vec2 point) const {
    int i = -1;
    for (int r = 0; r <= kMaxRows && i < 0; ++r)
        if (rowY(r) - point.y < cellW * 0.5f) i = r;
    int j = -1;
    for (int c = 0; c < kCols && j < 0; ++c)
        if (point.x - (x0 + static_cast<float>(c) * cellW) < rowH) j = c;
    if (i < 0 || j < 0) return -1;
    const int r0 = std::max(i - 1, 0), r1 = std::min(r0 + 3, kMaxRows - 1);
    const int c0 = std::max(j - 1, 0), c1 = std::min(c0 + 3, kCols - 1);
    int best = static_cast<int>(2 * rowH);
    int found = -1;
    for (int r = r1; r >= r0; --r) {
        for (int c = c0; c <= c1; ++c) {
            const int cell = r * kCols + c;
            if (!isEmpty(board[cell])) continue;
            const hx::Vec2 centre = position(cell);
            const float dx = centre.x - point.x, dy = centre.y - point.y;
            const float d = sqrtf(dx * dx + dy * dy);
            if (d < static_cast<float>(best)) {
                found = cell;
                best = static_cast<int>(d);
            }
        }
    }
    return found;
}

// Cells 703 down to 0, first hit wins. Only rows whose centre line lies within
// reach of the point can hold a hit, so the walk starts and ends there (same
// order, same answer as walking all 704 cells).
int Bub2d::sendRay(hx::Vec2 point) const {
    const float reach = cellW * 0.5f + ballR + 0.1f;
    int rLo = 0, rHi = kMaxRows - 1;
    if (rowH > 0) {
        const float lo = std::floor((yTop - point.y - reach) / rowH) - 1;
        const float hi = std::ceil((yTop - point.y + reach) / rowH) + 1;
        if (hi < 0 || lo > static_cast<float>(kMaxRows - 1)) return -1;
        rLo = std::max(0, static_cast<int>(lo));
        rHi = std::min(kMaxRows - 1, static_cast<int>(hi));
    }
    for (int cell = rHi * kCols + kCols - 1; cell >= rLo * kCols; --cell) {
        if (!rayMark[cell] || !cellSprite[cell]) continue;
        const hx::Vec2 c = position(cell);
        const float dx = c.x - point.x, dy = c.y - point.y;
        if (sqrtf(dx * dx + dy * dy) < reach) return cell;
    }
    return -1;
}

float Bub2d::setSy(int rows) const {
    if (rows < visibleRows) return yTop;
    return yTop + static_cast<float>(rows - visibleRows) * rowH;
}

float Bub2d::layerMove(bool slow) {
    const float duration = moveDur * (slow ? slowE : 1.0f);
    if (bubbleLayer) {
        bubbleLayer->stopActionByTag(kScrollActionTag);
        hx::Action* scroll =
            hx::Sequence::create({hx::DelayTime::create(moveDel), hx::MoveTo::create(duration, {0, yRow0 - yTop})});
        scroll->setTag(kScrollActionTag);
        bubbleLayer->runAction(scroll);
    }
    return moveDel + duration;
}
