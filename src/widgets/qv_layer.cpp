#include "qvwidgets/qv_layer.h"

QVLayer* QVLayer::create() {
    auto* layer = hx::autoreleased(new QVLayer(), true);
    layer->init();
    layer->hint_.assignStackLevel("QVLayer", layer, 1);  // asks for the position two frames up, as the other widgets do
    return layer;
}

void QVLayer::visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) {
    hint_.visit(*this, r, parentWorld, parentDirty,
                [this](hx::Renderer& rr, const hx::AffineTransform& p, bool d) { hx::Layer::visit(rr, p, d); });
}
