// engine/clipping_node.h - a node that draws its children only inside a rectangle.
//
// ClippingRectNode cuts everything it draws (itself and all descendants) to
// its clipping region, a rectangle in the node's own space (points). The
// region goes to the renderer's clip stack as its bounding box in world
// points, so under a rotation the cut is the box around the turned rectangle.
// Clipping nodes nest: an inner one draws only where its region and every
// outer clip overlap; where they do not overlap nothing is drawn at all.
// Clipping only affects drawing: touches, bounding boxes and actions are not
// cut.
//
//   auto* clip = hx::ClippingRectNode::create({0, 0, 200, 100});
//   clip->setPosition({540, 300});
//   clip->addChild(list);          // only the 200x100 window of the list shows
//
// Dependencies: node, renderer. Lifetime: a Ref like every node. Main thread only.
#pragma once

#include "engine/node.h"   // Required for: Node (the clipping node is one)
#include "engine/types.h"  // Required for: Rect

namespace hx {

class ClippingRectNode : public Node {
public:
    static ClippingRectNode* create();  // autoreleased; region 0x0 at the origin (clips everything away until set)
    static ClippingRectNode* create(const Rect& region);  // autoreleased; region in the node's own space

    void setClippingRegion(const Rect& region);  // node space, points; a negative size counts as empty
    const Rect& getClippingRegion() const { return region_; }
    void setClippingEnabled(bool on);  // false: draws like a plain node (default true)
    bool isClippingEnabled() const { return enabled_; }

    void visit(Renderer& r, const AffineTransform& parentWorld, bool parentDirty) override;  // pushes the clip, draws, pops it

protected:
    ClippingRectNode() = default;

private:
    Rect region_;
    bool enabled_ = true;
};

}  // namespace hx
