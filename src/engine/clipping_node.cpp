#include "engine/clipping_node.h"

#include <SDL.h>  // Required for: SDL_RenderGetClipRect (is anything left to draw into)

#include "engine/renderer.h"  // Required for: Renderer::pushClip / popClip

namespace hx {

ClippingRectNode* ClippingRectNode::create() {
    auto* n = new ClippingRectNode();
    return autoreleased(n, n->init());
}

ClippingRectNode* ClippingRectNode::create(const Rect& region) {
    ClippingRectNode* n = create();
    if (n) n->setClippingRegion(region);
    return n;
}

void ClippingRectNode::setClippingRegion(const Rect& region) {
    region_ = region;
    markChanged();
}

void ClippingRectNode::setClippingEnabled(bool on) {
    enabled_ = on;
    markChanged();
}

namespace {

// An empty intersection skips drawing outright instead of trusting the SDL
// at hand with an empty clip rectangle (some versions take one as "clipping
// off", which would let everything through).
bool clipLeavesPixels(Renderer& r) {
    if (!r.sdl()) return true;
    if (!SDL_RenderIsClipEnabled(r.sdl())) return false;  // we have just pushed one
    SDL_Rect c;
    SDL_RenderGetClipRect(r.sdl(), &c);
    return c.w > 0 && c.h > 0;
}

}  // namespace

void ClippingRectNode::visit(Renderer& r, const AffineTransform& parentWorld, bool parentDirty) {
    if (!visible_) return;
    if (!enabled_) {
        Node::visit(r, parentWorld, parentDirty);
        return;
    }
    if (region_.size.width <= 0 || region_.size.height <= 0) return;  // an empty window shows nothing
    const AffineTransform world = nodeToParentTransform().concat(parentWorld);
    r.pushClip(world.applyRect(region_));
    if (clipLeavesPixels(r)) Node::visit(r, parentWorld, parentDirty);
    r.popClip();
}

}  // namespace hx
