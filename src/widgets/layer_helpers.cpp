#include "qvwidgets/layer_helpers.h"

#include <algorithm>  // Required for: std::max

#include "engine/director.h"       // Required for: the window size
#include "engine/image.h"          // Required for: decoding the built-in bar pictures
#include "engine/label_ttf.h"      // Required for: the "Loading..." label
#include "engine/renderer.h"       // Required for: the renderer's clip stack
#include "engine/texture.h"        // Required for: textures of the bar pictures
#include "loading_pictures.h"      // Required for: the bar pictures' PNG bytes
#include "qvcore/log.h"            // Required for: __QVLOG (a maker that gives no scene)
#include "qvframework/geometry.h"  // Required for: qv_vsAt, qv_vsSize, qv_vsWidth

// [SECTION] Scissor stack

namespace {

hx::Rect clipTo(hx::Rect r, const hx::Rect& top) {
    float& x = r.origin.x;
    float& y = r.origin.y;
    float& w = r.size.width;
    float& h = r.size.height;
    const float x0 = top.origin.x, y0 = top.origin.y, w0 = top.size.width, h0 = top.size.height;
    if (x < x0) w -= x0 - x, x = x0;
    if (y < y0) h -= y0 - y, y = y0;
    if (x + w > x0 + w0) w = x0 + w0 - x;
    if (y + h > y0 + h0) h = y0 + h0 - y;
    w = std::max(w, 0.0f);
    h = std::max(h, 0.0f);
    return r;
}

}  // namespace

QVScissorBox::QVScissorBox() = default;

QVScissorBox* QVScissorBox::getInstance() {
    static QVScissorBox box;
    return &box;
}

void QVScissorBox::setOutput(QVScissorOutput* out) {
    if (rects_.empty()) custom_ = out;
}

// Without an output of its own the box pushes and pops on the current
// renderer's clip stack, the one that clipping nodes use too: one push
// there per box push and one pop per box pop, so a clip pushed by someone
// else in between stays in force (the renderer intersects them all).
void QVScissorBox::pushBox(float x, float y, float width, float height) {
    hx::Rect r{x, y, width, height};
    if (!rects_.empty()) r = clipTo(r, rects_.back().rect);
    const bool first = rects_.empty();
    hx::Renderer* renderer = custom_ ? nullptr : hx::Renderer::current();
    rects_.push_back({r, renderer});
    if (renderer) {
        renderer->pushClip(r);
        return;
    }
    if (!custom_) return;  // no display: nothing to clip
    if (first) {
        scissorWasOn_ = custom_->isScissorEnabled();
        if (!scissorWasOn_) custom_->setScissorEnabled(true);
    }
    custom_->setScissorRect(r);
}

void QVScissorBox::popBox() {
    if (rects_.empty()) return;  // every pop follows a push; an extra one changes nothing
    hx::Renderer* renderer = rects_.back().renderer;
    rects_.pop_back();
    if (renderer) {
        if (renderer == hx::Renderer::current()) renderer->popClip();
        return;
    }
    if (!custom_) return;
    if (!rects_.empty()) custom_->setScissorRect(rects_.back().rect);
    else if (!scissorWasOn_) custom_->setScissorEnabled(false);
}

hx::Rect QVScissorBox::getTopBox() const { return rects_.empty() ? hx::Rect{} : rects_.back().rect; }

bool QVScissorBox::leavesPixels() const {
    return !rects_.empty() && rects_.back().rect.size.width > 0 && rects_.back().rect.size.height > 0;
}

// [SECTION] Clipped layer

QVLayerRect* QVLayerRect::create() {
    auto* l = new QVLayerRect();
    return hx::autoreleased(l, l->init());
}

QVLayerRect* QVLayerRect::create(float x, float y, float width, float height) {
    QVLayerRect* l = create();
    if (l) l->setVisibleRect(x, y, width, height);
    return l;
}

bool QVLayerRect::init() {
    if (!hx::Layer::init()) return false;
    const hx::Vec2 at = qv_vsAt(0.3f, 0.3f);
    const hx::Size size = qv_vsSize(0.4f, 0.4f);
    setVisibleRect(at.x, at.y, size.width, size.height);
    return true;
}

void QVLayerRect::setVisibleRect(float x, float y, float width, float height) {
    rect_ = {x, y, width, height};
    markChanged();
}

void QVLayerRect::visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) {
    if (!isVisible()) return;
    const hx::AffineTransform world = nodeToParentTransform().concat(parentWorld);
    const hx::Vec2 a = world.apply(rect_.origin);
    const hx::Vec2 b = world.apply({rect_.origin.x + rect_.size.width, rect_.origin.y + rect_.size.height});
    QVScissorBox* box = QVScissorBox::getInstance();
    box->pushBox(a.x, a.y, b.x - a.x, b.y - a.y);
    if (box->leavesPixels()) hx::Layer::visit(r, parentWorld, parentDirty);
    box->popBox();
}

// [SECTION] Loading screen

namespace {

struct LoadingPlan {
    std::vector<QVLoading::Task> tasks;
    QVLoading::SceneMaker maker;
};

LoadingPlan& lastPlan() {  // what the scene stack rebuilds a loading screen with
    static LoadingPlan plan;
    return plan;
}

hx::Texture2D* pictureFromPng(const unsigned char* png, size_t size) {
    hx::Image image;
    if (!image.loadFromMemory(png, size)) return nullptr;
    return hx::Texture2D::createWithRGBA(image.pixels(), image.width(), image.height());
}

}  // namespace

QVScene* QVLoading::createScene(const std::vector<Task>& tasks, const SceneMaker& maker) {
    return qv_sceneCreateForLayer("QVLoading", &QVLoading::cloneLoading, [&]() -> hx::Node* {
        auto* layer = new QVLoading();
        layer->setTasks(tasks);
        layer->setNextSceneClone(maker);
        return layer;
    });
}

QVScene* QVLoading::cloneLoading() {
    const LoadingPlan plan = lastPlan();  // a copy: createScene stores it again
    return createScene(plan.tasks, plan.maker);
}

void QVLoading::setTasks(const std::vector<Task>& tasks) {
    tasks_ = tasks;
    next_ = 0;
    lastPlan().tasks = tasks;
}

void QVLoading::setNextSceneClone(const SceneMaker& maker) {
    maker_ = maker;
    lastPlan().maker = maker;
}

QVScene* QVLoading::getQVScene() const { return dynamic_cast<QVScene*>(getScene()); }

bool QVLoading::init() {
    if (!hx::Layer::init()) return false;
    hx::LabelTTF* label = hx::LabelTTF::create("Loading...", "Arial", 48);  // "Arial" missing: the default font
    label->setPosition(qv_vsAt(0.5f, 0.5f));
    addChild(label);
    background_ = hx::Sprite::createWithTexture(pictureFromPng(kLoadingBarBackgroundPng, sizeof kLoadingBarBackgroundPng));
    hx::Sprite* fill = hx::Sprite::createWithTexture(pictureFromPng(kLoadingBarFillPng, sizeof kLoadingBarFillPng));
    if (!background_ || !fill) return false;  // built-in pictures: only a broken build gets here
    bar_ = hx::ProgressTimer::create(fill);
    bar_->setMidpoint({0, 0.5f});
    bar_->setBarChangeRate({1, 0});
    bar_->setPercentage(0);
    const hx::Size size = background_->getContentSize();
    const hx::Vec2 at = qv_vsAt(0.5f, 0) + hx::Vec2{0, size.height / 2};
    for (hx::Node* n : {static_cast<hx::Node*>(background_.get()), static_cast<hx::Node*>(bar_.get())}) {
        n->setPosition(at);
        n->setScaleX(qv_vsWidth() / size.width);
        addChild(n);
    }
    scheduleUpdate();
    return true;
}

void QVLoading::update(float dt) {
    (void)dt;
    if (next_ < tasks_.size()) {
        const Task task = tasks_[next_];  // a copy: the task may give the layer new tasks
        if (task) task();
        ++next_;
        bar_->setPercentage(static_cast<float>(next_) * 100.0f / static_cast<float>(tasks_.size()));
        return;
    }
    unscheduleUpdate();
    QVScene* nextScene = maker_ ? maker_() : nullptr;
    if (!nextScene) {
        __QVLOG(__FILE__, __LINE__)("QVLoading: no next scene to replace the loading screen with");
        return;
    }
    qv_sceneReplace(nextScene, true);
}

// [SECTION] Debug hint

QVRectHint* QVRectHint::create(const char* className, hx::Node* node, const std::string& file, int line) {
    (void)className;
    (void)node;
    (void)file;
    (void)line;
    return nullptr;
}
