// qvwidgets/layer_helpers.h - the scissor stack, a clipped layer, a ready-made
// loading screen and the debug hint kind of the widgets.
//
// QVScissorBox is the process-wide stack of clipping rectangles (world
// points, origin bottom left). Each push is cut to the rectangle on top, so
// nested regions intersect. By default each push and pop is one push and pop
// on the current hx::Renderer's clip stack, the one stack that engine
// clipping nodes and scroll views clip through too, so every clip in force
// cuts, whoever pushed it. A test may put its own QVScissorOutput in; then
// the outermost pop restores the scissor state that the first push found.
// Every push is popped in the same frame's drawing, on the same render target.
//
// QVLayerRect draws its children only inside its visible rectangle (layer
// space). QVLoading runs start-up tasks one per frame under a progress bar,
// then replaces itself by the scene its maker returns.
//
//   QVScissorBox::getInstance()->pushBox(0, 0, 100, 100);
//   ... draw ...
//   QVScissorBox::getInstance()->popBox();
//   qv_sceneReplace(QVLoading::createScene({loadSheets, loadSounds}, &GameMain::createScene), false);
//
// Dependencies: engine (layer, sprite, progress timer, label, renderer),
// qvframework (geometry, scene_stack), touchable.h (QVDebugHint). Main thread only.
#pragma once

#include <deque>       // Required for: the rectangle stack
#include <functional>  // Required for: tasks and the next-scene maker
#include <string>      // Required for: hint class names and files
#include <vector>      // Required for: task lists

#include "engine/progress_timer.h"    // Required for: hx::ProgressTimer (the loading bar)
#include "engine/scene.h"             // Required for: hx::Layer (QVLayerRect, QVLoading)
#include "engine/sprite.h"            // Required for: hx::Sprite (the bar background)
#include "engine/types.h"             // Required for: hx::Rect
#include "qvframework/scene_stack.h"  // Required for: QVScene
#include "qvwidgets/touchable.h"      // Required for: QVDebugHint

// [SECTION] Scissor stack

// Where the scissor state lives (rectangles in world points).
class QVScissorOutput {
public:
    virtual ~QVScissorOutput() = default;
    virtual bool isScissorEnabled() const = 0;              // the scissor test is on
    virtual void setScissorEnabled(bool on) = 0;            // switches it on or off
    virtual void setScissorRect(const hx::Rect& rect) = 0;  // the rectangle in force
};

class QVScissorBox {
public:
    static QVScissorBox* getInstance();  // made on first use, lives until exit

    void pushBox(float x, float y, float width, float height);  // cut to the top rectangle (negative sizes become 0), pushed and set
    void popBox();  // the rectangle below again, or the state before the first push; empty stack: nothing
    bool isEmpty() const { return rects_.empty(); }
    size_t getDepth() const { return rects_.size(); }
    hx::Rect getTopBox() const;  // the rectangle in force; all 0 when empty
    bool leavesPixels() const;  // the top rectangle has an area (draw only then: some drivers read an empty scissor as "off")
    void setOutput(QVScissorOutput* output);  // not owned; null: the current renderer's clip stack (the default); only while the stack is empty

private:
    struct Box {
        hx::Rect rect;           // cut to the box below
        hx::Renderer* renderer;  // the renderer it was pushed on; null with a custom output or no display
    };
    QVScissorBox();
    std::deque<Box> rects_;
    bool scissorWasOn_ = false;  // custom output: the test was on before the first push
    QVScissorOutput* custom_ = nullptr;
};

// [SECTION] Clipped layer

class QVLayerRect : public hx::Layer {
public:
    static QVLayerRect* create();  // autoreleased; rectangle at qv_vsAt(0.3, 0.3), 0.4 x the visible size
    static QVLayerRect* create(float x, float y, float width, float height);  // the same, then that rectangle
    void setVisibleRect(float x, float y, float width, float height);         // layer space, points
    const hx::Rect& getVisibleRect() const { return rect_; }
    bool init() override;  // the engine layer's, then the default rectangle
    void visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) override;  // pushes the box (world corners), draws as a layer, pops

protected:
    QVLayerRect() = default;

private:
    hx::Rect rect_;
};

// [SECTION] Loading screen

class QVLoading : public hx::Layer {
public:
    using Task = std::function<void()>;
    using SceneMaker = std::function<QVScene*()>;

    static QVScene* createScene(const std::vector<Task>& tasks, const SceneMaker& maker);  // scene "QVLoading" (clone: cloneLoading); also keeps tasks and maker process-wide
    static QVScene* cloneLoading();                           // createScene with the kept tasks and maker
    void setTasks(const std::vector<Task>& tasks);            // restarts at the first task; kept process-wide too
    void setNextSceneClone(const SceneMaker& maker);          // kept process-wide too
    QVScene* getQVScene() const;                              // the scene the layer is in; null before it is added
    hx::ProgressTimer* getBar() const { return bar_.get(); }  // the fill, percentage 0..100
    size_t getNextTask() const { return next_; }

    bool init() override;            // label, bar (built-in 128x16 pictures) on the bottom edge, per-frame update
    void update(float dt) override;  // runs one task and moves the bar; none left: replaces the scene (transition inherited)

protected:
    QVLoading() = default;

private:
    std::vector<Task> tasks_;
    size_t next_ = 0;
    SceneMaker maker_;
    hx::RefPtr<hx::Sprite> background_;
    hx::RefPtr<hx::ProgressTimer> bar_;
};

// [SECTION] Debug hint

// The outline with the creating code's position that a debug configuration
// draws around a widget. This build has none: create always yields null.
class QVRectHint : public QVDebugHint {
public:
    static QVRectHint* create(const char* className, hx::Node* node, const std::string& file, int line);  // always null here
    bool isShowing() const override { return false; }                                // never shows here
    void onBeforeVisit(hx::Renderer&, const hx::AffineTransform&, bool) override {}  // draws nothing
    void onAfterVisit(hx::Renderer&, const hx::AffineTransform&, bool) override {}   // draws nothing

private:
    QVRectHint() = default;
};
