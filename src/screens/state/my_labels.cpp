// The screens' bitmap-font labels and placement helpers.
#include "engine/node.h"
#include "qvcore/log.h"
#include "qvframework/geometry.h"
#include "qvwidgets/qv_label.h"
#include "qvwidgets/qv_layer.h"
#include "qvwidgets/scroll_view.h"
#include "state/my.h"

namespace My {

// The font is picked by size and the rest is done by scaling: 40 uses e-32 at 1.25, 60 uses e-64
// at 0.9375. The node's scale therefore carries the text height, and setting it to 1 afterwards
// would lose the wanted size.
QVLabel* fnt(const std::string& text, int size, hx::Vec2 position, hx::Color3B color) {
    const int fontSize = size < 48 ? 32 : size < 96 ? 64 : 128;
    QVLabel* label = QVLabel::createWithBMFont(qv_format("fonts/e-%d.fnt", fontSize), text);
    label->setColor(color);
    label->setPosition(position);
    label->setScale(static_cast<float>(size) / static_cast<float>(fontSize));
    return label;
}

QVLabel* fnt(const IFnt& style, hx::Vec2 at) { return fnt("", style.size, style.offset + at, style.color); }

QVLabel* fnt(const std::string& key, hx::Vec2 at) { return fnt(IFnt(key), at); }

void fntStr(QVLabel* label, int n) { fntStr(label, "%d", n); }

// The format must take exactly one int, as n is the only argument passed on.
void fntStr(QVLabel* label, const char* format, int n) {
    if (label) label->setString(qv_format(format, n));
}

void fntAt(QVLabel* label, const std::string& refPicture, hx::Node* refNode, const std::string& posPicture, bool centred) {
    if (!label) return;
    // With the left anchor the text grows to the right from the spot when its string changes;
    // centred, it grows to both sides.
    label->setAnchorPoint({centred ? 0.5f : 0.0f, 0.5f});
    label->setPosition(qv_gatePositionRelateTo(refPicture, refNode, posPicture, nullptr));
}

void offset(hx::Node* node, int dx, int dy) { offset(node, hx::Vec2{static_cast<float>(dx), static_cast<float>(dy)}); }

void offset(hx::Node* node, hx::Vec2 d) {
    if (node) node->setPosition(node->getPosition() + d);
}

// A 100 x 40 node with anchor (0, 0) moves by (-50, -20), which puts its centre where its corner
// was. With anchor (0.5, 0.5) nothing moves.
void offset(hx::Node* node) {
    if (!node) return;
    const hx::Vec2 a = node->getAnchorPoint();
    const hx::Size s = node->getContentSize();
    offset(node, hx::Vec2{(a.x - 0.5f) * s.width, (a.y - 0.5f) * s.height});
}

QVLayer* layerSub(hx::Node* node) {
    if (!node) return nullptr;
    QVLayer* layer = QVLayer::create();
    const hx::Size s = node->getContentSize();
    layer->setContentSize(s);
    // The copied anchor has to count in the layer's placement, because the offset below is worked
    // out from it.
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint(node->getAnchorPoint());
    layer->setPosition(node->getPosition());
    offset(layer);
    // Comes after the layer has copied the old position; from here on the node's position is
    // relative to the layer.
    node->setPosition({s.width / 2, s.height / 2});
    return layer;
}

QVScrollView* scroll(hx::Size inner, hx::Size view, bool bounce) {
    QVScrollView* v = QVScrollView::create(view);
    if (!v) return nullptr;
    v->setPosition(qv_vsAt(0, 0));
    v->setDirection(QVScrollView::VERTICAL);
    v->setBounceable(bounce);
    v->setInnerContentSize(inner);
    // For a view 800 high and content 2000 high the offset is -1200, which brings the content's
    // top to the view's top. An offset of 0 would show its bottom.
    v->setInnerContentOffset({0, view.height - inner.height}, false, false);
    return v;
}

// The old view size, content width and offset are read before the setters replace them, as both
// the shift and the new offset are differences from them.
float fitScroll(QVScrollView* v, float innerWidth) {
    if (!v || !v->getContainer()) return 0;
    hx::Node* content = v->getContainer();
    const hx::Size view = v->getContentSize();
    const float shift = (innerWidth - content->getContentSize().width) / 2;
    const hx::Vec2 offset = v->getInnerContentOffset();
    v->setContentSize(qv_vsSize());
    v->setPosition(qv_vsAt(0, 0));
    content->setContentSize({innerWidth, content->getContentSize().height});
    for (hx::Node* piece : content->getChildren()) piece->setPosition(piece->getPosition() + hx::Vec2{shift, 0});
    // The point at the view's middle stays in the middle, the top at the top.
    const hx::Vec2 keep{(qv_vsWidth() - view.width) / 2 - shift, qv_vsHeight() - view.height};
    v->setInnerContentOffset(offset + keep, false, false);
    return shift;
}

}  // namespace My
