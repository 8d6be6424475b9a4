// The screens' picture helpers: the grey picture, delayed sounds and the
// layout anchor.
#include "engine/actions.h"
#include "engine/image.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/scene.h"
#include "qvframework/geometry.h"
#include "qvframework/snapshot.h"
#include "qvwidgets/composite_actions.h"
#include "qvwidgets/qv_particle.h"
#include "qvwidgets/qv_sprite.h"
#include "qvwidgets/shaders.h"
#include "state/my.h"

namespace My {

namespace {

// The sprite's picture as drawn, upright at scale 1, read back as RGBA.
hx::Image* capture(hx::Sprite* sprite) {
    // Expects the sprite unrotated and at scale 1, as setPixel leaves it, since the target has
    // just the content size cut to whole numbers. The capture origin is set so that the sprite's
    // centre falls on the target's centre.
    const hx::Size s = sprite->getContentSize();
    const int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
    hx::RenderTexture* rt = hx::RenderTexture::create(w, h);
    if (!rt) return nullptr;
    const hx::Vec2 centre = sprite->convertToWorldSpace({s.width / 2, s.height / 2});
    rt->setCaptureOrigin({centre.x - static_cast<float>(w) / 2, centre.y - static_cast<float>(h) / 2});
    rt->beginWithClear({0, 0, 0, 0});
    rt->drawNode(sprite);
    rt->end();
    return rt->newImage();
}

}  // namespace

// Puts the sprite in a neutral state, captures and greys it, swaps in the new frame and then
// restores what it changed. If the capture or the texture fails, the old picture stays and the
// result is still true; only a null sprite gives false.
bool setPixel(hx::Sprite* sprite) {
    if (!sprite) return false;
    const hx::Vec2 position = sprite->getPosition(), anchor = sprite->getAnchorPoint();
    const float rotation = sprite->getRotation(), sx = sprite->getScaleX(), sy = sprite->getScaleY();
    const hx::Color3B color = sprite->getColor();
    sprite->setPosition(qv_vsAt(0.5f, 0.5f));
    sprite->setRotation(0);
    sprite->setScale(1);
    sprite->setAnchorPoint({0.5f, 0.5f});
    // A tint left on would be captured into the pixels and then applied a second time when the
    // colour is restored below.
    sprite->setColor({255, 255, 255});
    if (hx::Image* image = capture(sprite)) {
        qv_shaderGreyImage(*image);
        if (hx::Texture2D* t = hx::Texture2D::createWithRGBA(image->pixels(), image->width(), image->height()))
            sprite->setSpriteFrame(hx::SpriteFrame::create(t, {{0, 0}, t->getContentSize()}));
    }
    sprite->setPosition(position);
    sprite->setRotation(rotation);
    // The axes are restored one by one, because setScale(1) above overwrote both and they may
    // differ, as in a mirrored sprite.
    sprite->setScaleX(sx);
    sprite->setScaleY(sy);
    sprite->setAnchorPoint(anchor);
    sprite->setColor(color);
    return true;
}

hx::FiniteTimeAction* soundAct(const std::string& name, float delay, bool remove) {
    // The name is captured by value, as the callback runs after the delay, when the caller's
    // string may be gone.
    auto* play = hx::CallFuncN::create([name, remove](hx::Node* node) {
        mp3(name, false);
        if (remove && node) node->removeFromParentAndCleanup(true);
    });
    return QVSequence::createWithTwoActions(hx::DelayTime::create(delay), play);
}

hx::Node* clone(const std::string& name, hx::Vec2 position) {
    QVParticle* p = QVParticle::create("particle/" + name);
    if (!p) return nullptr;
    p->setPosition(position);
    p->setAutoRemoveOnFinish(true);
    return p;
}

// The effect goes into the node's parent at the node's own position, so both share one coordinate
// space and the effect outlives the node's removal. The parent is fetched before that removal. A
// particle that cannot load does not keep the node from being removed.
hx::FiniteTimeAction* cloneAct(const std::string& name, float delay, bool remove) {
    auto* burst = hx::CallFuncN::create([name, remove](hx::Node* node) {
        if (!node) return;
        hx::Node* parent = node->getParent();
        if (hx::Node* p = clone(name, node->getPosition()); p && parent) parent->addChild(p);
        if (remove) node->removeFromParentAndCleanup(true);
    });
    return QVSequence::createWithTwoActions(hx::DelayTime::create(delay), burst);
}

}  // namespace My

namespace QQ {

QV_A_2_B* QV_A_2_B::getInstance() {
    static QV_A_2_B* anchor = [] {
        auto* a = new QV_A_2_B();  // kept to the end of the process
        return a;
    }();
    return anchor;
}

// The screen sets picture and node before calling this, and node must still be alive, since the
// anchor does not retain it. The sprite is passed along to be placed, while fntAt passes null and
// uses the returned point. The caller adds the sprite to a parent.
hx::Node* QV_A_2_B::spriteAt(const std::string& name) {
    QVSprite* s = QVSprite::create(name);
    qv_gatePositionRelateTo(picture, node, name, s);
    return s;
}

}  // namespace QQ

// The snapshot is taken before anything is added to the dialog. Picture and veil share z, so the
// order of adding puts the veil on top. With no texture, or one of zero width, only the veil is
// added.
void My::snapBackdrop(hx::Node* dialog, int z, uint8_t veil) {
    if (!dialog) return;
    hx::Texture2D* below = qv_snapShootTexture(true, false);
    if (below && below->getContentSize().width > 0) {
        hx::Sprite* shot = hx::Sprite::createWithTexture(below);
        qv_vsCover(shot);  // the frame's shape: the visible screen exactly
        dialog->addChild(shot, z);
    }
    // The veil covers the visible screen, also beyond the canvas.
    auto fit = [](hx::Node* layer) {
        layer->setPosition(qv_vsOrigin());
        layer->setContentSize(qv_vsSize());
    };
    hx::LayerColor* shade = hx::LayerColor::create({0, 0, 0, veil});
    fit(shade);
    // The direct call to fit sets the veil for the present window; the same function is registered
    // here for later changes of its shape.
    qv_vsFollow(shade, fit);
    dialog->addChild(shade, z);
}
