#include "qvwidgets/qv_sprite.h"

#include "engine/texture_cache.h"  // Required for: frames by name, textures by file
#include "qvcore/text.h"           // Required for: qv_gbkToUtf8 (frame and file names towards the engine)
#include "qvframework/geometry.h"  // Required for: qv_vsAt, qv_gateGetPositionOfPng1InScreen, qv_vsPinToLayout, qv_vsCover
#include "qvframework/sprite_sheet.h"  // Required for: qv_gateCompilePlistForPng1

bool qv_isLayoutPicture(const std::string& name) { return !name.empty() && name.back() == '1'; }

void qv_placeLayoutPicture(hx::Node* node, const std::string& name) {
    if (!node || !qv_isLayoutPicture(name)) return;
    node->setPosition(qv_gateGetPositionOfPng1InScreen(name));
    qv_vsPinToLayout(node, name);
}

namespace {

// A plain picture drawn on the whole design canvas (a background) covers the
// visible screen, also where that reaches beyond the canvas.
void coverIfBackground(hx::Node* node, const std::string& name) {
    if (qv_isLayoutPicture(name) || node->getContentSize() != qv_dsSize()) return;
    qv_vsCover(node);
}

}  // namespace

QVSprite::QVSprite() : QVTouchable<QVSprite>(this) { setPosition(qv_vsAt(0.5f, 0.5f)); }

QVSprite* QVSprite::create(const std::string& name) {
    auto* s = hx::autoreleased(new QVSprite(), true);
    s->initQV(name);
    s->assignStackLevel(1);
    return s;
}

void QVSprite::setPicture(hx::Texture2D* texture) {
    if (!texture) {
        setSpriteFrame(nullptr);
        return;
    }
    setSpriteFrame(hx::SpriteFrame::create(texture, {{0, 0}, texture->getContentSize()}));
}

bool QVSprite::initQV(const std::string& name) {
    qv_gateCompilePlistForPng1(name);
    if (hx::SpriteFrame* frame = hx::SpriteFrameCache::instance().getSpriteFrameByName(qv_gbkToUtf8(name)))
        setSpriteFrame(frame);
    else if (!name.empty()) setPicture(hx::TextureCache::instance().addImage(qv_gbkToUtf8(name)));
    else setPicture(nullptr);  // no name: no picture, and no file to complain about
    qv_placeLayoutPicture(this, name);
    coverIfBackground(this, name);
    return true;
}

bool QVSprite::initQV(const std::string& name, const hx::Rect& rect) {
    hx::Texture2D* texture = name.empty() ? nullptr : hx::TextureCache::instance().addImage(qv_gbkToUtf8(name));
    setSpriteFrame(texture ? hx::SpriteFrame::create(texture, rect) : nullptr);
    qv_placeLayoutPicture(this, name);
    return true;
}

bool QVSprite::initQVWithSpriteFrameName(const std::string& name) {
    qv_gateCompilePlistForPng1(name);
    hx::SpriteFrame* frame = hx::SpriteFrameCache::instance().getSpriteFrameByName(qv_gbkToUtf8(name));
    if (!frame) return false;
    setSpriteFrame(frame);
    qv_placeLayoutPicture(this, name);
    return true;
}

void QVSprite::assignStackLevel(int level) { hint_.assignStackLevel("QVSprite", this, level); }

void QVSprite::updateColor() {
    if (hueState_) hueState_->updateColor();
}

// Only a change of the colour or opacity that reaches the sprite counts: a
// hue state that swaps the sprite's frame must not call itself again.
void QVSprite::onContentChanged() {
    hx::Sprite::onContentChanged();
    if (displayedColor_ == seenColor_ && displayedOpacity_ == seenOpacity_) return;
    seenColor_ = displayedColor_;
    seenOpacity_ = displayedOpacity_;
    updateColor();
}

void QVSprite::visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) {
    hint_.visit(*this, r, parentWorld, parentDirty,
                [this](hx::Renderer& rr, const hx::AffineTransform& p, bool d) { hx::Sprite::visit(rr, p, d); });
}
