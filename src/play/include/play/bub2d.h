// play/bub2d.h - Bub2d: the board view. The board model (BubBase) plus
// everything the screen needs: the play field's layout (top and bottom line,
// side walls, launcher, next-ball slot), one bubble sprite per occupied cell,
// cell <-> screen conversion, the launcher and next ball, the board's scroll,
// and the board's animations (pops and falls are started by the turn
// controller; the fall itself, undo, shake, question marks and the queue
// animations live here).
//
// Bub2d is not a node: its layers are. init2d() builds them; the owner adds
// `viewLayer` and (inside a clipping container) `bubbleLayer` to the scene.
// Coordinates: `position(cell)` and the aimed path are in bubble-layer
// space, which equals screen space while the board is not scrolled
// (yRow0 == yTop); the bubble layer moves by (0, yRow0 - yTop).
//
//   BubRun : public hx::Layer, public Bub2d   // model, view and controller
//   initBase(level); fresh1st(); init2d(); setUnknow(on, double);
//
// Tuning: bub2dINI() reads the animation keys (default section of qv.ini).
// Every random draw goes to the process-wide QVRand, in the order the
// comments give, so a level plays the same way for the same inputs.
// Dependencies: board (BubBase), qvwidgets (QVSprite), qvstate (My, GameData).
// Main thread only; all timing is done by engine actions.
#pragma once

#include <array>
#include <string>

#include "board/bub_base.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/types.h"
#include "state/my.h"

namespace hx {
class Sprite;
}  // namespace hx

class QVSprite;

class Bub2d : public BubBase {
public:
    static constexpr float kFlightSpeed = 3200;  // points per second of a shot ball
    static constexpr const char* kBonusName = "bonus";  // node name of a win's bonus ball (its tag carries a colour, not a cell)

    // [SECTION] Geometry (screen points)
    float cellW = 0;             // width of "p00-02.png1": distance between neighbouring columns
    float rowH = 0;              // cellW * 0.9
    float x0 = 0;                // x of column 0 in even rows
    float yTop = 0;              // y of row 0 before any scroll
    float yRow0 = 0;             // y of row 0 now
    int visibleRows = 0;         // rows that fit between the top line and the launcher area
    float ballR = 0;             // radius of the shot ball in the aiming simulation
    hx::Vec2 sendXY;             // launcher ball
    hx::Vec2 nextXY;             // next ball
    float topLineY = 0;          // y of "p5-13.png1"
    float bottomLineY = 0;       // y of "p5-14.png1"
    float boardTop = 0;          // lower edge of the top line
    float lowLimit = 0;          // lowest y the board may reach before it scrolls
    float stepTime = 1.0f / 60;  // time step of the aiming simulation (0x3C888889)

    Plane boardCopy;  // the board as it was when the last shot was fired

    // [SECTION] Tuning of bub2dINI / init2d
    int topLineOffY = 0;               // "上线offy"
    int firstRowOffY = 0;              // "上线1st排offy"
    hx::Vec2 tubeAnchor{0.5f, 0.5f};   // "发射筒ap" (full-width digits allowed)
    hx::Vec2 nextOffset;               // "候选球偏移"
    float ballRE = 1;                  // "发射球半径e"
    float moveDel = 0;                 // "棋盘移动Del"
    float moveDur = 0;                 // "棋盘移动Dur"
    float slowE = 1;                   // "棋盘慢慢e"
    int fallDelA = 0, fallDelB = 0;    // "掉下动画Dela", truncated
    int fallSpeed = 1;                 // "掉下动画Dure": points per second
    int fallRowsA = 0, fallRowsB = 0;  // "掉下动画Yra"
    float fallParticleDur = 0;         // "掉下动画粒子Dur"
    float popInterval = 0;             // "消除动画i"
    My::IFnt popFont;                  // "消除fnt"

    // [SECTION] Nodes (the layers are retained; the sprites belong to their parents)
    hx::RefPtr<hx::Layer> viewLayer;     // root: moveLayer, wallLayer, timerLayer, launcherLayer in this order
    hx::Layer* moveLayer = nullptr;      // moving-mode pictures
    hx::Layer* wallLayer = nullptr;      // side walls
    hx::Layer* timerLayer = nullptr;     // time bar (time mode)
    hx::Layer* launcherLayer = nullptr;  // launcher, launcher ball, next ball
    hx::RefPtr<hx::Layer> bubbleLayer;   // every bubble sprite; the only layer that scrolls
    std::array<hx::Sprite*, kCells> cellSprite{};  // sprite of each cell, null when none
    hx::Sprite* sendBall = nullptr;                // launcher ball (lines[0])
    hx::Sprite* sendGlow = nullptr;                // its glow
    hx::Sprite* nextBall = nullptr;                // next ball (lines[1])
    hx::Sprite* flyBall = nullptr;                 // the ball in the air, until it lands
    hx::Node* tube = nullptr;                      // launcher tube, turns with the aim (GameData::aimNode)

    Bub2d();
    virtual ~Bub2d();

    // [SECTION] Building
    hx::Layer* init2d();  // layout + one sprite per bubble of rows 0..rowNum-1; returns bubbleLayer
    void bub2dINI();      // reads the tuning above
    static hx::Vec2 parseFullWidthXY(const std::string& text);  // "x,y" with full-width digits/commas/spaces
    void setLR(bool theme);                                     // side walls: "p5-01-01.png" (true) or "p6-01-01.png"
    void setUnknow(bool enable, bool doubleScoreOn);  // BubBase::setUnknow, then unBall(cell, 9, 0) for each new question mark

    // [SECTION] Sprites
    static QVSprite* ball(int v);       // bubble of byte v: "p00-%02d.png" with v + 2
    static QVSprite* ballColor(int v);  // glow of byte v, animated (fade to 128 and scale to 0.5 in 1 s; 180 deg/s forever)
    void unBall(int cell, int v, int kind);  // replaces the cell's sprite by ball(v); kind 1 question mark, 2 rainbow: burst overlay
    void bodySwitch(int cell, bool remove);  // remove: takes the cell's sprite off the screen, empties its slot

    // [SECTION] Geometry
    hx::Vec2 position(int cell) const;   // centre of a cell in the bubble layer
    int position(hx::Vec2 point) const;  // nearest empty cell to a bubble-layer point (the snap rule), -1 none
    int sendRay(hx::Vec2 point) const;  // exposed bubble (rayMark, with a sprite) touched by a ball at a bubble-layer point, cells 703..0; -1 none
    float setSy(int rows) const;  // yRow0 that keeps `rows` rows in view
    float layerMove(bool slow);   // scrolls the bubble layer to yRow0; returns delay + duration

    // [SECTION] Animations (each returns its length in seconds where it has one)
    float jumpAct(int cell, int rows, float delay);  // one falling bubble (3 draws: drop rows, x offset, extra delay)
    float cancel(int& score);  // view side of undo(score); recreated bubbles fly back from below (one draw each); 0 without history
    void cancelUnknow();  // cells revealed by the shot on top of the history become question marks again (call before undoPop; no draws)
    void picLineAct();        // launcher ball + glow of lines[0] at sendXY, next ball of lines[1] at nextXY
    float picTransAct();      // swap
    float picLineFreshAct();  // queue advance after a shot
    float picLineColorAct();  // launcher ball became a rainbow ball; 0.2
    float picLineUndoAct();   // queue after an undo; 0.2
    float sendAct(hx::Sprite* ball, const hx::Vec2* path, int pathNum);  // flies along the path (point 0 = launcher); flight time + 0.02
    float sendCollisionBegin(int cell);  // settles flyBall into the cell (it becomes cellSprite[cell], flyBall is cleared), shakes the neighbours; 0.15
    void removeSound();                          // "remove%d.wav" with qv_randInt(1, 5) (one draw)
    int scoreAdd(hx::Sprite* sprite, int cell);  // score of a removed bubble; for a bonus ball `cell` is its colour (one draw)

    static constexpr int kScrollActionTag = 0x5363;  // layerMove's action on the bubble layer (a new scroll replaces it)

private:
    float rowY(int row) const { return yTop - static_cast<float>(row) * rowH; }  // bubble-layer y of a row
    void layoutLines();                                // top and bottom line: topLineY, boardTop, bottomLineY
    void layoutLauncher();                             // launcher base, tube, ball slot: sendXY, tube (aimNode)
    void layoutNext();                                 // next-ball slot: nextXY
    void layoutGeometry();                             // cellW, rowH, ballR, visibleRows, x0, yTop, yRow0
    void fillBubbles();                                // one sprite per bubble of rows 0..rowNum-1
    void putCellSprite(int cell, hx::Sprite* sprite);  // into the slot (the old one removed) and the bubble layer
    void shake(int cell, int other);                   // one neighbour's push away from a landing cell
    void wallEffect(hx::Vec2 at, float arrival);       // the bounce effect of sendAct at a path point
    float bottomLineTop_ = 0;                          // upper edge of the bottom line
    int fullRows_ = 0;                                 // visibleRows before the moving-mode halving
};
