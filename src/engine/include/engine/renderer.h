// engine/renderer.h - draws textured and solid quads through SDL_Renderer.
//
// Nodes draw in node space; the renderer maps node space -> design points
// (the node's world transform) -> pixels of the frame or of the render target
// in use. A quad whose axes stay perpendicular (any move, scale, rotation,
// flip) goes through SDL_RenderCopyExF (a plain SDL_RenderCopyF when it is
// upright; on the software renderer also when it is only mirrored at its own
// size, from a mirrored copy the texture keeps); a skewed one through
// SDL_RenderGeometry. The same code draws with OpenGL in a window and with the
// software renderer headless.
//
// Clipping: pushClip/popClip nest scissor rectangles (world points).
// Render targets: pushTarget/popTarget draw into a texture whose pixels are
// its points (origin bottom left), then return to the frame.
//
// Drawing only what changed: a software renderer's frame keeps its pixels
// until they are drawn over (the GPU's back buffer is undefined after a
// present), so a frame may draw only what differs from the one before. After
// beginFrame the scene is visited once between beginNoting and endNoting,
// which note each drawing (what decides its pixels and where they fall)
// instead of drawing it, and compare the notes with the last frame's
// (frame_damage.h); the frame is then drawn with everything, the clear
// included, clipped to the pixels that differ. It is drawn whole when more
// than half of it differs, when the frame before was drawn without noting or
// drawn over afterwards, when its size or clear colour changed, or when the
// noting visit drew into a render target or read pixels back; not at all
// when no pixel differs.
//
// Dependencies: types, texture, view, SDL2. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/texture.h"
#include "engine/types.h"
#include "engine/frame_damage.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;

namespace hx {

class View;

enum class BlendMode { Alpha, Additive, Multiply, None };

// GL blend factor pairs (as particle files give them) mapped to a blend mode.
BlendMode blendModeFromGL(int src, int dst);

struct QuadStyle {
    Color4B tint{255, 255, 255, 255};  // colour and alpha multiplied into the texture
    BlendMode blend = BlendMode::Alpha;
    bool flipX = false, flipY = false;
    bool opaque = false;  // every source pixel has alpha 255 (an opaque picture of a sheet), as if the texture were opaque
};

class Renderer {
public:
    // outputFormat: the SDL pixel format of the surface a software renderer
    // draws into; 0 takes the window's, or none.
    Renderer(SDL_Renderer* sdl, View* view, uint32_t outputFormat = 0);
    ~Renderer();  // the textures it made let go of their SDL handles
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    static Renderer* current();  // the renderer in use, or null (no display)
    static void setCurrent(Renderer* r);

    SDL_Renderer* sdl() const { return sdl_; }
    // The SDL format textures are made in. The software renderer blits
    // without swizzling only between the same channel orders, so on a
    // window's XRGB8888 surface its textures are ARGB8888 (and streaming, so
    // that they are filled in place); otherwise RGBA32 (straight from the image).
    uint32_t textureFormat() const { return textureFormat_; }
    View& view() const { return *view_; }

    // Clears the frame; the clear waits for the first drawing, and a first
    // picture that is opaque and covers the whole frame (a background)
    // makes it unneeded.
    void beginFrame(Color4B clear);
    void endFrame();  // the clear, when nothing was drawn; before the frame is shown
    // Draws texture pixels `src` (top-left origin; for a rotated frame the
    // stored rectangle) onto the node-space rectangle `dst` under `world`.
    void drawTexture(Texture2D* tex, const Rect& src, bool rotated, const Rect& dst, const AffineTransform& world,
                     const QuadStyle& style);
    void drawSolidRect(const Rect& dst, const AffineTransform& world, Color4B color, BlendMode blend = BlendMode::Alpha);
    void pushClip(const Rect& worldRect);  // intersects with the clip in force
    void popClip();
    void pushTarget(Texture2D* target);  // draw into the texture until popTarget
    void popTarget();
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);  // of the frame or target in use, rows top first
    int drawCalls() const { return drawCalls_; }                           // since beginFrame

    // [SECTION] Drawing only what changed (above)
    enum class Damage { None, Part, Whole };
    bool keepsFrame() const { return software_ && limitToChanges_; }
    void setLimitToChanges(bool on) { limitToChanges_ = on; }  // off: every frame is drawn whole (for comparison)
    void beginNoting();                                        // after beginFrame
    Damage endNoting();                                        // Part: the frame's drawing is clipped to damage()
    Rect damage() const;  // pixels (top-left origin) a frame limited by endNoting draws; empty when not limited
    void keepNotes();     // the frame was just drawn again whole from the same scene: the notes still tell its drawings
    void forgetFrame() { notedSerial_ = 0; }  // the next frame is drawn whole (the output was made anew)

private:
    struct Target {
        Texture2D* texture;        // null for the frame
        AffineTransform toPixels;  // design points -> pixels
        std::vector<Rect> clips;   // in pixels, top-left origin
    };
    AffineTransform framePixels() const;
    void applyClip();
    void clearNow();                                             // the clear beginFrame asked for, if still pending
    bool coversFrame(float x, float y, float w, float h) const;  // on the frame, no clip: every pixel inside (pixels)
    void setTextureStyle(SDL_Texture* t, const QuadStyle& style, bool opaque);  // tint and blending (none when opaque)
    void copyUpright(Texture2D* tex, SDL_Texture* t, const SDL_Rect& s, const SDL_FRect& d, const QuadStyle& style);
    SDL_Texture* mirror(Texture2D* tex, const SDL_Rect& s, int flip);  // the kept mirrored copy of s, or null
    // While noting: notes a drawing made of `values` that touches the hull of
    // the points (pixels) widened by margin, and returns true (nothing is drawn).
    bool note(const Texture2D* tex, std::initializer_list<float> values, const float* xy, int points, int margin, bool scaled);
    void noteCopy(const Texture2D* tex, const SDL_Rect& s, const SDL_FRect& d, float angle, int flip, const QuadStyle& style);
    void touchFrame();  // drawing on the frame: outside beginFrame .. endFrame, the notes no longer tell its pixels
    bool clearPending_ = false;
    Color4B clear_;
    int frameW_ = 0, frameH_ = 0;  // the output's pixels at beginFrame
    SDL_Renderer* sdl_;
    View* view_;
    uint32_t textureFormat_;
    bool software_;  // SDL's software renderer: a mirrored picture is drawn from a kept mirrored copy
    std::vector<Target> targets_;
    int drawCalls_ = 0;
    // Noting (see the overview).
    bool noting_ = false, unnotable_ = false, frameOpen_ = false;
    int notingTargets_ = 0;  // render targets pushed while noting (not drawn into)
    int callsBefore_ = 0;    // drawCalls_ and clearPending_ at beginNoting
    bool clearBefore_ = false;
    unsigned frameSerial_ = 0, notedSerial_ = 0;  // beginFrame counts frames; the frame last_ tells (0: none)
    std::vector<Drawing> noted_, last_;
    int lastW_ = 0, lastH_ = 0;
    Color4B lastClear_;
    bool damageOn_ = false;
    PixelBox damage_;
    bool limitToChanges_ = true;
};

}  // namespace hx
