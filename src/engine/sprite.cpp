/*
 * Draws one sprite frame, a rectangle of a texture, at its place within the picture's untrimmed
 * size. The creation functions for files, textures and cached names all lead to setSpriteFrame,
 * which keeps the frame and sets the node's content size. Changes to the frame or style call
 * markChanged, and draw combines them with the displayed colour and opacity.
 */
#include "engine/sprite.h"

#include "engine/texture_cache.h"

namespace hx {

Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return autoreleased(s, s->init());
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, {{0, 0}, texture->getContentSize()});
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    return createWithSpriteFrame(SpriteFrame::create(texture, rect, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    Sprite* s = create();
    s->setSpriteFrame(frame);
    return s;
}

Sprite* Sprite::create(const std::string& file) { return createWithTexture(TextureCache::instance().addImage(file)); }

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::instance().getSpriteFrameByName(name));
}

// A null frame is allowed: the size becomes zero and draw then does nothing.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == frame_.get()) return;  // an animation resting on one frame draws nothing
    frame_ = frame;
    setContentSize(frame ? frame->getOriginalSize() : Size{});
    markChanged();
}

void Sprite::setFlippedX(bool f) {
    style_.flipX = f;
    markChanged();
}

void Sprite::setFlippedY(bool f) {
    style_.flipY = f;
    markChanged();
}

void Sprite::setBlendMode(BlendMode m) {
    style_.blend = m;
    markChanged();
}

// Takes the texture from the current frame, so a sprite without a texture is left unchanged.
void Sprite::setTextureRect(const Rect& rect, bool rotated) {
    if (Texture2D* t = getTexture()) setSpriteFrame(SpriteFrame::create(t, rect, rotated));
}

void Sprite::draw(Renderer& r, const AffineTransform& world) {
    if (!frame_ || displayedOpacity_ == 0) return;
    const Rect& fr = frame_->getRect();
    const Size orig = frame_->getOriginalSize();
    const Vec2 off = frame_->getOffset();
    // Centres the trimmed rectangle in the original size and then shifts it by the offset. A 60x40
    // rectangle of a 100x80 original with offset (5, -2) lands at (25, 18).
    const Rect dst{(orig.width - fr.size.width) * 0.5f + off.x, (orig.height - fr.size.height) * 0.5f + off.y,
                   fr.size.width, fr.size.height};
    // A copy, since opacity and tint belong to this draw while style_ keeps the lasting flips and
    // blend mode.
    QuadStyle style = style_;
    style.opaque = frame_->isOpaque();
    style.tint = {displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    r.drawTexture(frame_->getTexture(), fr, frame_->isRotated(), dst, world, style);
}

}  // namespace hx
