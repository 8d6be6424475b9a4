// engine/sprite.h - a node that draws a sprite frame.
//
// The content size is the frame's untrimmed size; a trimmed frame is drawn at
// its offset inside it. Anchor point (0.5, 0.5) by default.
//
//   auto* s = hx::Sprite::createWithSpriteFrame(frame);
//   s->setFlippedX(true);
//
// Dependencies: node, texture, renderer. Main thread only.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace hx {

class Sprite : public Node {
public:
    static Sprite* create();                               // no texture: draws nothing
    static Sprite* createWithTexture(Texture2D* texture);  // the whole texture
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);  // null for a null frame
    static Sprite* create(const std::string& file);  // a picture file through the texture cache; null when missing
    static Sprite* createWithSpriteFrameName(const std::string& name);  // a frame of the sprite-frame cache; null when unknown

    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    void setTextureRect(const Rect& rect, bool rotated = false);  // a new frame of the same texture
    void setFlippedX(bool f);
    void setFlippedY(bool f);
    bool isFlippedX() const { return style_.flipX; }
    bool isFlippedY() const { return style_.flipY; }
    void setBlendMode(BlendMode m);
    BlendMode getBlendMode() const { return style_.blend; }

    void draw(Renderer& r, const AffineTransform& world) override;

protected:
    Sprite();
    RefPtr<SpriteFrame> frame_;
    QuadStyle style_;
};

}  // namespace hx
