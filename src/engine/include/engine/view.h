// engine/view.h - the frame (window pixels) and the design resolution.
//
// The game is laid out on a design canvas (e.g. 1280x720 points). The view
// maps it onto the frame of the window or the off-screen surface:
//   NoBorder   scale by the larger ratio: covers the frame, cuts the overhang
//              equally on both sides (the game's policy)
//   ShowAll    scale by the smaller ratio: all of the canvas, bars around it
//   ExactFit   each axis by its own ratio
// The visible rectangle is the part of the canvas that is on screen, in
// canvas points. Pixels have their origin at the top left, y downwards.
//
// A kept area (NoBorder only) is the part of the canvas that every frame
// shows whole: where cutting the overhang would cut into it (frames wider or
// narrower than the canvas allows), the scale drops until it fits, and the
// visible rectangle then reaches beyond the canvas on the other axis. The
// game keeps its gate, so that no frame shape crops a button; what lies
// beyond the canvas is for the screens to fill.
//
//   view.setFrameSize(1920, 1080);
//   view.setDesignResolution(1280, 720, ResolutionPolicy::NoBorder);
//   view.visibleSize();   // 1280x720
//   view.setKeptArea({160, 0, 960, 720});
//   view.setFrameSize(1680, 720);
//   view.visibleRect();   // (-200, 0) 1680x720
//
// Every change of the visible rectangle counts up generation(), so that
// whoever placed pieces for one rectangle can tell that it changed, and calls
// the change callback (the framework moves the running scene's pieces).
//
// Dependencies: types. Main thread only.
#pragma once

#include <functional>  // Required for: the change callback
#include <utility>     // Required for: std::move

#include "engine/types.h"

namespace hx {

enum class ResolutionPolicy { NoBorder, ShowAll, ExactFit };

class View {
public:
    void setFrameSize(float w, float h);  // pixels; the design mapping follows
    Size frameSize() const { return frame_; }
    void setDesignResolution(float w, float h, ResolutionPolicy policy);
    void setKeptArea(Rect area);  // canvas points; empty (the default): none, plain no-border
    Rect keptArea() const { return kept_; }
    Size designResolution() const { return design_; }
    ResolutionPolicy policy() const { return policy_; }
    float scaleX() const { return scaleX_; }  // pixels per design point
    float scaleY() const { return scaleY_; }
    Rect viewport() const { return viewport_; }  // where the canvas lies in the frame, pixels, origin bottom left
    Size visibleSize() const;                    // canvas points on screen
    Vec2 visibleOrigin() const;                  // canvas point at the bottom left of the screen
    Rect visibleRect() const { return {visibleOrigin(), visibleSize()}; }
    Vec2 designToPixel(Vec2 p) const;                    // canvas point -> frame pixel (top-left origin)
    Vec2 pixelToDesign(Vec2 px) const;                   // frame pixel (top-left origin) -> canvas point
    unsigned generation() const { return generation_; }  // counts the changes of the visible rectangle
    void setChangeCallback(std::function<void()> onChange) {
        onChange_ = std::move(onChange);
    }  // after each change; replaces the last one
    void setDpi(float dpi) { dpi_ = dpi; }
    float dpi() const { return dpi_; }

private:
    void update(Rect visibleBefore);        // scales and viewport; counts a change of the visible rectangle
    float keptScale(float noBorder) const;  // the no-border scale, lowered until the kept area fits
    Size frame_{1280, 720};
    Size design_{1280, 720};
    Rect kept_{};
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    float scaleX_ = 1, scaleY_ = 1;
    Rect viewport_{0, 0, 1280, 720};
    float dpi_ = 96;
    unsigned generation_ = 0;
    std::function<void()> onChange_;
};

}  // namespace hx
