// engine/node.h - the scene graph's node: transform, children, life cycle.
//
// A node has a position in its parent's space, an anchor point (fraction of
// its content size, the point that sits at `position` and about which it
// scales and rotates), scale, rotation (degrees, clockwise), skew, a z-order
// (lower first; equal z keeps the order of adding), tag and name, visibility,
// colour and opacity (cascading to children when enabled).
//
// Life cycle: a node added to a running scene gets onEnter() (then its
// children), then onEnterTransitionDidFinish(); removal calls
// onExitTransitionDidStart(), onExit() and, when asked, cleanup() (stops its
// actions and scheduled callbacks). The parent retains its children.
//
// Drawing: visit() computes the world transform (node space -> design points)
// and draws children with z < 0, the node itself, then the others. draw()
// must not change state. A frame is drawn only when something changed (see
// director.h): every setter that changes how a node looks calls
// markChanged(), and so must a subclass whose look changes any other way.
//
//   auto* n = hx::Node::create();
//   n->setPosition({640, 360});
//   scene->addChild(n, 1, 42);     // z 1, tag 42
//
// Dependencies: types, ref, scheduler, action_manager. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/types.h"

namespace hx {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();  // autoreleased empty node
    virtual bool init() { return true; }

    // [SECTION] Transform
    void setPosition(Vec2 p);  // in the parent's space, points
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    void setAnchorPoint(Vec2 a);  // fraction of the content size; default (0, 0) for plain nodes
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);  // true: position places the node's origin, not its anchor
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(Size s);  // points
    Size getContentSize() const { return contentSize_; }
    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return scaleX_; }  // the x scale (equal to y for uniform scales)
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);  // clockwise
    float getRotation() const { return rotation_; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    AffineTransform nodeToParentTransform() const;  // node space -> parent space
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;  // node space -> design canvas (through every parent)
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    Vec2 convertToNodeSpaceAR(Vec2 world) const;  // relative to the anchor point
    Vec2 convertToWorldSpaceAR(Vec2 local) const;
    Rect getBoundingBox() const;  // content rectangle in the parent's space

    // [SECTION] Hierarchy
    virtual void addChild(Node* child);  // z 0, keeps the child's tag and name
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    virtual void addChild(Node* child, int z, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;  // first child with that tag, or null
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return children_; }  // in z order after sortAllChildren()
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void reorderChild(Node* child, int z);
    void sortAllChildren();  // stable: z, then order of adding
    int getLocalZOrder() const { return localZ_; }
    void setLocalZOrder(int z);
    Scene* getScene() const;  // the scene this node is in, or null

    // [SECTION] Identity and look
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    virtual void setVisible(bool v);
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(Color3B c);
    Color3B getColor() const { return color_; }
    Color3B getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void updateDisplayedOpacity(uint8_t parentOpacity);
    void updateDisplayedColor(Color3B parentColor);
    void* getUserData() const { return userData_; }
    void setUserData(void* p) { userData_ = p; }
    Ref* getUserObject() const { return userObject_.get(); }
    void setUserObject(Ref* o) { userObject_ = o; }  // retained while the node lives (or until replaced)

    // [SECTION] Life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();  // stops actions and callbacks, also of the children
    bool isRunning() const { return running_; }

    // [SECTION] Actions and callbacks
    Action* runAction(Action* action);  // the action manager retains it; returns it
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;
    void schedule(std::function<void(float)> fn, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);  // paused while the node is not running
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void scheduleUpdate(int priority = 0);  // calls update(dt) every frame
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float dt) { (void)dt; }
    void pause();  // pauses actions and callbacks
    void resume();
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

    // [SECTION] Drawing
    virtual void visit(Renderer& r, const AffineTransform& parentWorld, bool parentDirty);
    virtual void draw(Renderer& r, const AffineTransform& world) {
        (void)r;
        (void)world;
    }

protected:
    Node();
    ~Node() override;
    virtual void onContentChanged() {}  // content size, colour or opacity changed
    static void markChanged();          // the next frame draws: the look of some node changed

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, skewX_ = 0, skewY_ = 0;
    bool ignoreAnchor_ = false;
    int localZ_ = 0;
    unsigned arrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    bool visible_ = true;
    bool running_ = false;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    bool reorderDirty_ = false;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;

private:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);
};

}  // namespace hx
