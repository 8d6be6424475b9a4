// qvframework/geometry.h - design canvas, gate, visible screen and layout positions
//
// The game is laid out on a design canvas (mode 0: 1280x720 landscape,
// 720x1280 portrait) applied to the engine view with the no-border policy:
// the canvas covers the window and the overhang is cut equally on both sides.
// The gate is the region of the canvas that is always visible (mode 0: 960x720
// at (160, 0) landscape); the visible screen is the part actually on screen
// (16:9: all of 1280x720; 4:3: the gate). Screens place pieces at a fraction
// of the visible screen (qv_vsAt), at a picture's spot in the artist's layout
// (qv_gateGetPositionOfPng1InScreen), or at a layout offset from a placed
// piece (qv_gatePositionRelateTo).
//
// Units: engine points (floats), origin bottom left, y up. The ds*/vs* values
// are read from the engine view on every call; the gate is worked out on its
// first use from the mode and the window's orientation and then kept.
//
// No window shape cuts into the gate: where the no-border cut would (frames
// wider than 16:9 or narrower than 4:3), the visible screen reaches beyond
// the canvas instead, and the screens fill it with their background
// (qv_vsCover). Layout positions are stretched over the part of the visible
// screen that the canvas covers, so on such frames the artist's layout keeps
// its 16:9 (or 4:3) shape in the middle.
//
// Following the visible screen: the window can be resized or switched to
// fullscreen at any time. A pinned piece moves by as much as its anchor (a
// layout spot, a visible edge) moves when the visible screen changes; a piece
// placed relative to a pinned one (qv_gatePositionRelateTo with nodeB) takes
// its anchor. Pictures made from ".png1" names are pinned to their layout
// spot when they are made. The running scene follows at once; a scene that
// was not running follows when it enters again.
//
// Dependencies: engine (director, view, node, sprite, armature), the sprite
// sheet records (qv_positionOfPng1InPack). Main thread only.
//
//   qv_gateSetDesignSize1280x720_960();             // at start-up (mode 0)
//   node->setPosition(qv_vsAt(0.5f, 0.5f));          // centre of the screen
//   btn->setPosition(qv_gateGetPositionOfPng1InScreen("btn.png1"));
//   qv_vsPinTo(ground, [] { return qv_vsAt(0.5f, 0); });  // stays on the bottom edge
#pragma once

#include <functional>  // Required for: the anchors and followers of pinned pieces
#include <string>      // Required for: std::string (picture names)

#include "engine/types.h"  // Required for: hx::Size, hx::Vec2, hx::Rect

namespace hx {
class Node;
}

// [SECTION] Design size and the gate
void qv_gateSetDesignSize1280x720_960();  // mode 0 (the default and the game's): 1280x720, gate 960 wide; then qv_dsAutoSet()
void qv_gateSetDesignSize1280x720_1080();  // mode 1: 1280x720, gate 1080 wide; then qv_dsAutoSet()
void qv_gateSetDesignSize1280x768();       // mode 2: 1280x768, gate 1024x720 on the bottom edge; then qv_dsAutoSet()
hx::Size qv_gateDesignSize();  // the canvas of the mode and the orientation (portrait swaps it), worked out on every call
void qv_dsAutoSet();  // sets the view's design resolution to qv_gateDesignSize(), no-border policy keeping the gate whole
void qv_frameUpdate();          // the same as qv_dsAutoSet()
bool qv_frameIsLandscape();     // the window (the view's frame) is wider than high
const hx::Size& qv_gateSize();  // the gate's size, kept from its first use (mode 0 landscape: 960x720)
const hx::Vec2& qv_gateOrigin();  // the gate's bottom left on the canvas, kept from its first use (mode 0 landscape: (160, 0))
void qv_gateForget();             // drops the kept gate, so the next use works it out again (tests, a turned window)

// [SECTION] Design canvas (the view's design resolution)
hx::Size qv_dsSize();    // design width x height
hx::Vec2 qv_dsOrigin();  // always (0, 0)
hx::Vec2 qv_dsCenter();  // (width / 2, height / 2)
float qv_dsWidth();      // design width
float qv_dsHeight();     // design height

// [SECTION] Visible screen: origin (ox, oy), size (W, H) in canvas points
hx::Size qv_vsSize();                  // (W, H)
hx::Size qv_vsSize(float a, float b);  // (a * W, b * H)
hx::Vec2 qv_vsOrigin();                // (ox, oy)
hx::Rect qv_vsRect();                  // origin (ox, oy), size (W, H)
hx::Vec2 qv_vsAt(float a, float b);    // (ox + a * W, oy + b * H); (0.5, 0.5) is the centre of the screen
hx::Vec2 qv_vsAt(hx::Vec2 p);          // qv_vsAt(p.x, p.y)
float qv_vsWidth();                    // W
float qv_vsHeight();                   // H
float qv_vsWidth(float a);             // a * W
float qv_vsHeight(float a);            // a * H
float qv_vsX();                        // ox
float qv_vsY();                        // oy
float qv_vsX(float a);                 // ox + a * W
float qv_vsY(float a);                 // oy + a * H
unsigned qv_vsGeneration();            // counts the changes of the visible screen (resizes, fullscreen switches)

// [SECTION] Layout positions
hx::Vec2 qv_gateGetPositionOfPng1InScreen(const std::string& name);  // the picture's layout position, gate stretched per axis onto the visible screen (the part of it over the canvas), truncated to whole points; no record: maps (0, 0)
hx::Vec2 qv_gatePositionRelateTo(const std::string& nameA, hx::Node* nodeA, const std::string& nameB,
                                 hx::Node* nodeB);  // nodeA's position + (layout B - layout A), unscaled; nodeB (when not null) is moved there and follows what nodeA follows; null nodeA counts as at (0, 0)
hx::Rect qv_sizeGetBoundingBoxInNodeSpace(hx::Node* node);  // armature: union of its shown bones' boxes (all 0 when none); other nodes: (0, 0) and the content size; null: all 0

// [SECTION] Pieces that follow the visible screen (a piece has one pin; a new one replaces it)
using QVAnchor = std::function<hx::Vec2()>;
void qv_vsPinTo(hx::Node* piece, QVAnchor anchor);  // from now on the piece moves by as much as anchor() moves (a point of the visible screen)
void qv_vsPinToLayout(hx::Node* piece, const std::string& png1);  // qv_vsPinTo the picture's layout spot on the screen
void qv_vsPinLike(hx::Node* piece, hx::Node* reference);  // the piece follows what reference follows; an unpinned reference: the piece stays put
void qv_vsUnpin(hx::Node* piece);  // the piece stays where the code puts it (a layout picture placed by other rules than its spot)
void qv_vsFollow(hx::Node* piece, std::function<void(hx::Node*)> follow);  // follow(piece) runs after every later change (sizes, scales)
void qv_vsCover(hx::Node* node);  // scaled (uniformly) and centred so that its content covers the visible screen, now and after every change
void qv_vsRelayout(hx::Node* root);  // brings every pinned piece under root up to date (the running scene's, on a change)
