// Screen geometry: the design modes, the gate, the visible screen and the
// mapping of layout positions onto it.
#include "qvframework/geometry.h"

#include <algorithm>  // Required for: std::min, std::max (bounding-box union, visible part of the canvas)
#include <cmath>      // Required for: std::trunc
#include <iterator>   // Required for: std::size (the mode table)
#include <utility>    // Required for: std::move (anchors)

#include "engine/armature.h"            // Required for: hx::Armature (bone boxes)
#include "engine/skeleton_animation.h"  // Required for: hx::SkeletonAnimation (skeleton boxes)
#include "engine/director.h"            // Required for: hx::Director (the view, the running scene)
#include "engine/node.h"                // Required for: hx::Node
#include "engine/scene.h"               // Required for: hx::Scene (the running scene follows a change)
#include "engine/sprite.h"              // Required for: hx::Sprite (bone displays)
#include "qvframework/sprite_sheet.h"   // Required for: qv_positionOfPng1InPack

namespace {

struct ModeGeometry {
    hx::Size design;  // landscape; portrait swaps it
    hx::Size gateLandscape;
    hx::Vec2 originLandscape;
    hx::Size gatePortrait;
    hx::Vec2 originPortrait;
};

constexpr ModeGeometry kModes[] = {
    {{1280, 720}, {960, 720}, {160, 0}, {720, 960}, {0, 160}},    // 0: 1280x720, 960-wide gate
    {{1280, 720}, {1080, 720}, {100, 0}, {720, 1080}, {0, 100}},  // 1: 1280x720, 1080-wide gate
    {{1280, 768}, {1024, 720}, {128, 0}, {720, 1024}, {24, 0}},   // 2: 1280x768, gate on the bottom edge
};

int g_mode = 0;
hx::Size g_gateSize;
hx::Vec2 g_gateOrigin;

hx::View& view() { return hx::Director::instance().getView(); }

const ModeGeometry* currentMode() {
    if (g_mode < 0 || g_mode >= static_cast<int>(std::size(kModes))) return nullptr;
    return &kModes[g_mode];
}

void setMode(int mode) {
    g_mode = mode;
    qv_dsAutoSet();
}

}  // namespace

// [SECTION] Design size and the gate
void qv_gateSetDesignSize1280x720_960() { setMode(0); }
void qv_gateSetDesignSize1280x720_1080() { setMode(1); }
void qv_gateSetDesignSize1280x768() { setMode(2); }

hx::Size qv_gateDesignSize() {
    const ModeGeometry* m = currentMode();
    if (!m) return {};
    return qv_frameIsLandscape() ? m->design : hx::Size{m->design.height, m->design.width};
}

void qv_dsAutoSet() {
    const hx::Size s = qv_gateDesignSize();
    hx::View& v = view();
    v.setDesignResolution(s.width, s.height, hx::ResolutionPolicy::NoBorder);
    v.setKeptArea({qv_gateOrigin(), qv_gateSize()});
    v.setChangeCallback([] { qv_vsRelayout(hx::Director::instance().getRunningScene()); });
}

void qv_frameUpdate() { qv_dsAutoSet(); }

bool qv_frameIsLandscape() {
    const hx::Size f = view().frameSize();
    return f.width > f.height;
}

const hx::Size& qv_gateSize() {
    if (g_gateSize.width == 0) {
        const ModeGeometry* m = currentMode();
        if (m) g_gateSize = qv_frameIsLandscape() ? m->gateLandscape : m->gatePortrait;
    }
    return g_gateSize;
}

const hx::Vec2& qv_gateOrigin() {
    if (g_gateOrigin.x == 0) {  // (0, y) origins are worked out again each time, with the same result
        const ModeGeometry* m = currentMode();
        if (m) g_gateOrigin = qv_frameIsLandscape() ? m->originLandscape : m->originPortrait;
    }
    return g_gateOrigin;
}

void qv_gateForget() {
    g_gateSize = {};
    g_gateOrigin = {};
}

// [SECTION] Design canvas
hx::Size qv_dsSize() { return view().designResolution(); }
hx::Vec2 qv_dsOrigin() { return {0, 0}; }
hx::Vec2 qv_dsCenter() { return {qv_dsWidth() * 0.5f, qv_dsHeight() * 0.5f}; }
float qv_dsWidth() { return qv_dsSize().width; }
float qv_dsHeight() { return qv_dsSize().height; }

// [SECTION] Visible screen
hx::Size qv_vsSize() { return view().visibleSize(); }
hx::Size qv_vsSize(float a, float b) { return {a * qv_vsWidth(), b * qv_vsHeight()}; }
hx::Vec2 qv_vsOrigin() { return view().visibleOrigin(); }
hx::Rect qv_vsRect() { return {qv_vsOrigin(), qv_vsSize()}; }
hx::Vec2 qv_vsAt(float a, float b) { return {qv_vsX(a), qv_vsY(b)}; }
hx::Vec2 qv_vsAt(hx::Vec2 p) { return qv_vsAt(p.x, p.y); }
float qv_vsWidth() { return qv_vsSize().width; }
float qv_vsHeight() { return qv_vsSize().height; }
float qv_vsWidth(float a) { return a * qv_vsWidth(); }
float qv_vsHeight(float a) { return a * qv_vsHeight(); }
float qv_vsX() { return qv_vsOrigin().x; }
float qv_vsY() { return qv_vsOrigin().y; }
float qv_vsX(float a) { return qv_vsX() + a * qv_vsWidth(); }
float qv_vsY(float a) { return qv_vsY() + a * qv_vsHeight(); }
unsigned qv_vsGeneration() { return view().generation(); }

// [SECTION] Layout positions
namespace {

// The part of the visible screen over the canvas: all of it from 4:3 to 16:9.
hx::Rect layoutArea() {
    const hx::Rect vs = qv_vsRect();
    const hx::Size ds = qv_dsSize();
    const float x0 = std::max(vs.minX(), 0.0f), x1 = std::min(vs.maxX(), ds.width);
    const float y0 = std::max(vs.minY(), 0.0f), y1 = std::min(vs.maxY(), ds.height);
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

}  // namespace

hx::Vec2 qv_gateGetPositionOfPng1InScreen(const std::string& name) {
    const hx::Vec2 p = qv_positionOfPng1InPack(name) - qv_gateOrigin();
    const hx::Size gate = qv_gateSize();
    const hx::Rect area = layoutArea();
    const float x = std::trunc(p.x * area.size.width / gate.width);
    const float y = std::trunc(p.y * area.size.height / gate.height);
    return {std::trunc(x + area.origin.x), std::trunc(y + area.origin.y)};
}

hx::Vec2 qv_gatePositionRelateTo(const std::string& nameA, hx::Node* nodeA, const std::string& nameB, hx::Node* nodeB) {
    const hx::Vec2 base = nodeA ? nodeA->getPosition() : hx::Vec2{};
    const hx::Vec2 at = base + (qv_positionOfPng1InPack(nameB) - qv_positionOfPng1InPack(nameA));
    if (nodeB) {
        nodeB->setPosition(at);
        qv_vsPinLike(nodeB, nodeA);
    }
    return at;
}

// [SECTION] Pieces that follow the visible screen
namespace {

// A pin lives with its piece (the piece's user object). It remembers the
// visible screen it last placed the piece for; when that is out of date (a
// change while the scene ran, or before the scene entered again) it brings the
// piece up to date. An anchored pin keeps the anchor's last point, so that the
// piece moves by the anchor's move and keeps whatever the code or an action
// added to its place.
class Pin : public hx::Ref {
public:
    static Pin* create(std::function<void(hx::Node*)> follow, QVAnchor anchor) {
        auto* p = new Pin();
        p->follow_ = std::move(follow);
        p->anchor_ = std::move(anchor);
        if (p->anchor_) p->last_ = p->anchor_();
        p->generation_ = qv_vsGeneration();
        return hx::autoreleased(p, true);
    }
    void bringUpToDate(hx::Node* piece) {
        if (generation_ == qv_vsGeneration()) return;
        generation_ = qv_vsGeneration();
        if (anchor_) {
            const hx::Vec2 now = anchor_();
            piece->setPosition(piece->getPosition() + (now - last_));
            last_ = now;
        }
        if (follow_) follow_(piece);
    }
    const QVAnchor& anchor() const { return anchor_; }

private:
    std::function<void(hx::Node*)> follow_;
    QVAnchor anchor_;
    hx::Vec2 last_;
    unsigned generation_ = 0;
};

Pin* pinOf(const hx::Node* piece) { return piece ? dynamic_cast<Pin*>(piece->getUserObject()) : nullptr; }

void cover(hx::Node* node) {
    const hx::Size s = node->getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    node->setScale(std::max(qv_vsWidth() / s.width, qv_vsHeight() / s.height));
    node->setPosition(qv_vsAt(0.5f, 0.5f));
}

}  // namespace

void qv_vsPinTo(hx::Node* piece, QVAnchor anchor) {
    if (piece && anchor) piece->setUserObject(Pin::create({}, std::move(anchor)));
}

void qv_vsPinToLayout(hx::Node* piece, const std::string& png1) {
    qv_vsPinTo(piece, [png1] { return qv_gateGetPositionOfPng1InScreen(png1); });
}

void qv_vsPinLike(hx::Node* piece, hx::Node* reference) {
    if (!piece || piece == reference) return;
    const Pin* ref = pinOf(reference);
    if (ref && ref->anchor()) qv_vsPinTo(piece, ref->anchor());
    else qv_vsUnpin(piece);
}

void qv_vsUnpin(hx::Node* piece) {
    if (pinOf(piece)) piece->setUserObject(nullptr);
}

void qv_vsFollow(hx::Node* piece, std::function<void(hx::Node*)> follow) {
    if (piece && follow) piece->setUserObject(Pin::create(std::move(follow), {}));
}

void qv_vsCover(hx::Node* node) {
    if (!node) return;
    cover(node);
    qv_vsFollow(node, cover);
}

void qv_vsRelayout(hx::Node* root) {
    if (!root) return;
    if (Pin* pin = pinOf(root)) pin->bringUpToDate(root);
    // A copy: a follower may add or remove children.
    const std::vector<hx::RefPtr<hx::Node>> children(root->getChildren().begin(), root->getChildren().end());
    for (const hx::RefPtr<hx::Node>& child : children) qv_vsRelayout(child.get());
}

namespace {

// The union of the shown bones' boxes in the armature's own space.
hx::Rect armatureBox(const hx::Armature* a) {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (hx::Node* child : a->getChildren()) {
        auto* bone = dynamic_cast<hx::Sprite*>(child);
        if (!bone || a->getBone(bone->getName()) != bone) continue;   // not a bone
        if (!bone->isVisible() || !bone->getSpriteFrame()) continue;  // hidden: no display
        const hx::Rect r = bone->getBoundingBox();
        if (r.size.width == 0 && r.size.height == 0) continue;  // empty display
        minX = any ? std::min(minX, r.minX()) : r.minX();
        minY = any ? std::min(minY, r.minY()) : r.minY();
        maxX = any ? std::max(maxX, r.maxX()) : r.maxX();
        maxY = any ? std::max(maxY, r.maxY()) : r.maxY();
        any = true;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

hx::Rect qv_sizeGetBoundingBoxInNodeSpace(hx::Node* node) {
    if (!node) return {};
    if (auto* a = dynamic_cast<hx::Armature*>(node)) return armatureBox(a);
    if (dynamic_cast<hx::SkeletonAnimation*>(node)) {
        // The skeleton's box in its parent's space, moved back by its position and unscaled.
        const hx::Rect box = node->getBoundingBox();
        const hx::Vec2 p = node->getPosition();
        const float sx = node->getScaleX() != 0 ? node->getScaleX() : 1, sy = node->getScaleY() != 0 ? node->getScaleY() : 1;
        return {(box.origin.x - p.x) / sx, (box.origin.y - p.y) / sy, box.size.width / sx, box.size.height / sy};
    }
    return {hx::Vec2{0, 0}, node->getContentSize()};
}
