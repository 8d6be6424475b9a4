// play/bub_move.h - BubMove: moving mode. A repeating tick moves the bubble
// layer down one point; the tick gets faster by one per second every
// `speedUp` seconds; a red warning flashes when the board comes within three
// rows of the bottom line; when the board reaches the line the lines blink,
// the board turns grey and the level is lost (result screen 3.5 s later).
//
// The turn controller creates the layer in every mode; only moving mode
// starts it (moveBegin, at the end of the countdown). The controller keeps
// `moveRows` and `moveScore` up to date after each shot.
//
//   BubMove* move = BubMove::create(view, ray);
//   move->setPicDown(view->moveLayer);
//   move->setPicRed(overlayLayer);
//   move->moveBegin();
//
// Tuning: "BubMove初速度" (ticks per second at the start), "BubMove加速hz"
// (seconds between speed increases). Dependencies: play/bub2d, play/bub_ray,
// qvwidgets (QVArmatureInfo frame animations), My::setPixel, GameData,
// play_routes (result screen). Main thread only.
#pragma once

#include "engine/scene.h"

namespace hx {
class Sprite;
}

class Bub2d;
class BubRay;
class QVArmature;

class BubMove : public hx::Layer {
public:
    static BubMove* create(Bub2d* view, BubRay* ray);  // autoreleased; null when init fails
    bool init(Bub2d* view, BubRay* ray);               // keys, armatures, overlay; moveRows = rowNum; flags 0

    void moveBegin();                  // when not moving: ticks every 1 / speed s
    void closeMov();                   // when moving: the tick stops
    void moveRed();                    // warning on when the board is within 3 rows of the bottom line, off otherwise
    void closeRed();                   // warning off, overlay hidden
    void moveGray();                   // failure test
    void setGray();                    // every bubble sprite and the flying ball grey, then callFail after 0.8 s
    void callFail();                   // win = 0, score = moveScore, result screen pushed
    void moveUndo(float y);            // stops, yRow0 = y, layerMove(false), then moves on at 1 / speed
    void setPicDown(hx::Node* layer);  // moves the bottom-line armature into `layer`
    void setPicRed(hx::Node* layer);   // moves the red overlay into `layer`
    void setRay(BubRay* ray) { ray_ = ray; }  // the play scene's ray, made after the controller (not retained)
    float lowY() const;                       // yRow0 - moveRows * rowH + cellW * 0.5: the board's lowest edge
    void tick(float dt);                      // one step of the descent (the scheduled callback)

    float speed = 0;    // ticks (points) per second
    float speedUp = 0;  // seconds between two speed increases
    int tickCount = 0;
    int moveRows = 0;
    int moveScore = 0;
    uint8_t moving = 0;
    uint8_t redOn = 0;
    uint8_t moveFailed = 0;
    uint8_t moveWon = 0;
    int redCount = 0;

    QVArmature* upArmature = nullptr;    // top line, child of the bubble layer
    QVArmature* downArmature = nullptr;  // bottom line
    hx::Sprite* redOverlay = nullptr;    // "p6-00.png1" over the whole screen

protected:
    BubMove() = default;

private:
    Bub2d* view_ = nullptr;
    BubRay* ray_ = nullptr;
};
