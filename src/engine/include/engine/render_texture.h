// engine/render_texture.h - an off-screen picture that nodes are drawn into.
//
// A RenderTexture owns a render-target texture of width x height pixels (one
// pixel per point) and a child sprite that shows it, upright, so the node
// itself can be put on screen like a sprite (anchor (0.5, 0.5), content size
// = the texture's size). Drawing into it happens between begin() and end():
//
//   auto* rt = hx::RenderTexture::create(64, 64);
//   rt->beginWithClear({0, 0, 0, 0});
//   rt->drawNode(sprite);            // the sprite as it lies in world points
//   rt->end();
//   hx::Image* img = rt->newImage(); // rows top first; autoreleased
//
// Coordinates: world point (x, y) lands on texture point (x, y) - the capture
// origin (default (0, 0)), origin bottom left, y up; setCaptureOrigin moves
// the window of world points that the texture sees.
//
// Without a renderer (pure logic tests) the node keeps its size and draws,
// clears and reads nothing. Dependencies: node, sprite, texture, renderer,
// image. Lifetime: a Ref like every node. Main thread only.
#pragma once

#include <string>  // Required for: std::string (file names)

#include "engine/node.h"     // Required for: Node (the render texture is one)
#include "engine/ref.h"      // Required for: RefPtr (the texture and sprite it owns)
#include "engine/texture.h"  // Required for: Texture2D (the render target)
#include "engine/types.h"    // Required for: Color4B, Vec2

namespace hx {

class Image;
class Renderer;
class Sprite;

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);  // autoreleased; null (and a message) for a size below 1 or a target the renderer cannot allocate

    // [SECTION] Drawing into the texture (pair every begin with an end)
    void begin();  // later drawing goes into the texture; nothing without a renderer; does not nest on the same texture
    void beginWithClear(Color4B color);  // begin() and fill every pixel with color (straight alpha)
    void end();                          // back to what was drawn into before begin(); ignored when not begun
    void drawNode(Node* node);  // node->visit() under its parent's world transform (identity when it has none), shifted by the capture origin; only between begin and end (otherwise ignored)
    void clear(Color4B color);  // fills the texture with color; works inside or outside begin/end
    void setCaptureOrigin(Vec2 worldPoint) {
        captureOrigin_ = worldPoint;
    }  // the world point that lands on the texture's bottom-left corner
    Vec2 getCaptureOrigin() const { return captureOrigin_; }
    bool isBegun() const { return begun_; }

    // [SECTION] Reading back
    Image* newImage();  // autoreleased copy of the pixels, top row first; null without a renderer or when reading fails
    bool saveToFile(const std::string& path, bool isToRGB = true);  // PNG or JPEG by extension (atomic replace); false when there are no pixels or writing fails

    // [SECTION] Parts
    Sprite* getSprite() const {
        return sprite_.get();
    }  // the child that shows the texture upright; never null after create
    Texture2D* getTexture() const { return texture_.get(); }  // without a renderer: a texture with a size only
    int pixelsWide() const { return texture_ ? texture_->pixelsWide() : 0; }
    int pixelsHigh() const { return texture_ ? texture_->pixelsHigh() : 0; }

protected:
    RenderTexture();
    ~RenderTexture() override;
    bool initWithSize(int width, int height);

private:
    bool canDraw() const;  // a renderer is current and the texture lives on it
    RefPtr<Texture2D> texture_;
    RefPtr<Sprite> sprite_;
    Renderer* begunOn_ = nullptr;  // the renderer begin() pushed the target on
    bool begun_ = false;
    Vec2 captureOrigin_;
};

}  // namespace hx
