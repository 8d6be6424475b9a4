/*
 * Makes the containers a screen is built from, each with the window's size taken once at creation,
 * and a rectangle filled with one colour. The create functions allocate, run init and pass the
 * object with init's result to autoreleased. A window that changes size later does not resize
 * these nodes here.
 */
#include "engine/scene.h"

#include "engine/director.h"
#include "engine/renderer.h"

namespace hx {

Scene::Scene() {
    anchor_ = {0.5f, 0.5f};
    ignoreAnchor_ = true;
}

Scene* Scene::create() {
    auto* s = new Scene();
    return autoreleased(s, s->init());
}

bool Scene::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

Layer::Layer() {
    anchor_ = {0.5f, 0.5f};
    ignoreAnchor_ = true;
}

Layer* Layer::create() {
    auto* l = new Layer();
    return autoreleased(l, l->init());
}

bool Layer::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

LayerColor* LayerColor::create(Color4B color) {
    const Size s = Director::instance().getWinSize();
    return create(color, s.width, s.height);
}

// init has already given the layer the window's size, so the requested size must be set after it.
// The colour's alpha becomes the node's opacity, apart from its RGB.
LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* l = new LayerColor();
    if (!l->init()) return autoreleased(l, false);
    l->setContentSize({width, height});
    l->setColor({color.r, color.g, color.b});
    l->setOpacity(color.a);
    return autoreleased(l, true);
}

void LayerColor::draw(Renderer& r, const AffineTransform& world) {
    if (displayedOpacity_ == 0) return;
    r.drawSolidRect({0, 0, contentSize_.width, contentSize_.height}, world,
                    {displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_},
                    blend_ == 1 ? BlendMode::Additive : BlendMode::Alpha);
}

}  // namespace hx
