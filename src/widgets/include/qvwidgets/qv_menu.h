// qvwidgets/qv_menu.h - QVMenu: the game's button, one item in one menu.
//
// A QVMenu is an engine menu holding exactly one QVMenuItem made of three
// image nodes (normal, pressed, disabled; pictures or QVLabel texts). The
// menu is a box the size of its item (the largest width and height of the
// three images, which sit centred on each other), positioned by its centre.
// createWithImage with a ".png1" name places the button at its layout
// position. The handler gets the menu, so one handler serves every button
// of a screen by reading the tag:
//
//   QVMenu* b = QVMenu::createWithImage("p1-03.png1", "", "");
//   b->setMenuCallback([this](QVMenu* m) { callFunc(m); });  // m->getTag()
//   layer->addChild(b, 0, 3);
//
// Press effect (defaults): the pressed image grows to 1.2 and moves to the
// item centre + (4, -4) in 0.15 s; on release the normal image eases from
// the pose reached back to scale 1 at the centre in 0.15 s. Both run as one
// Spawn tagged kEffectTag. A release activates only a button of the newest
// scene (qv_sceneGetNewest); when none is set, the first activation sets it.
//
// Scroll views: a menu below a QVScrollParent ignores touches outside the
// parent's view rectangle and hands its touch to the parent's listener once
// the finger is more than 60 points from where it went down (the button is
// cancelled, the parent sees a whole gesture: began at the start point,
// then moves to the previous and the current point).
//
// Lifetime: autoreleased; the item is the menu's child, the images the
// item's. Dependencies: engine (menu, actions), qvframework (sprite_sheet,
// geometry, scene_stack), qv_sprite.h, qv_label.h. Main thread only.
#pragma once

#include <functional>  // Required for: QVMenuCallback
#include <string>      // Required for: picture names and texts

#include "engine/event_dispatcher.h"  // Required for: touch listeners, the hand-over
#include "engine/menu.h"              // Required for: hx::Menu, hx::MenuItemSprite (the bases)
#include "qvwidgets/qv_label.h"       // Required for: text buttons
#include "qvwidgets/touchable.h"      // Required for: QVDebugHintSlot

class QVMenu;
using QVMenuCallback = std::function<void(QVMenu*)>;  // receives the menu, not the item

// [SECTION] Scroll parent
// What a scrolling container (QVScrollView, QVPageView) offers the buttons in
// it: inherit it next to the engine node class and register one one-by-one
// touch listener with scene-graph priority on that node. The menu finds the
// nearest such ancestor when it first enters the stage.
class QVScrollParent {
public:
    virtual ~QVScrollParent() = default;
    virtual hx::Size getScrollViewSizeQV() const = 0;  // the visible rectangle (0, 0)-(w, h) in the node's own space, points
};

// [SECTION] Item
class QVMenuItem : public hx::MenuItemSprite {
public:
    static QVMenuItem* create(hx::Node* normal, hx::Node* pressed, hx::Node* disabled);  // autoreleased; sized by updateMenuItemContentSize

    void activate() override;          // the newest-scene gate, then the callback when enabled
    void selected() override;          // pressed image + selected callback + press effect
    void unselected() override;        // normal image + unselected callback + release effect
    void updateMenuItemContentSize();  // largest width and height of the images; images centred (anchor 0.5)
    void setSelectedCallback(QVMenuCallback fn) { selectedCb_ = std::move(fn); }
    void setUnselectedCallback(QVMenuCallback fn) { unselectedCb_ = std::move(fn); }
    QVMenu* getMenu() const;  // the parent menu, or null

protected:
    QVMenuItem() = default;
    ~QVMenuItem() override = default;

private:
    void runEffect(hx::Node* from, hx::Node* to, float scale, hx::Vec2 shift);  // `to` takes from's pose, then eases to scale at centre + shift

    QVMenuCallback selectedCb_;
    QVMenuCallback unselectedCb_;
};

// [SECTION] Menu
class QVMenu : public hx::Menu {
public:
    static constexpr int kEffectTag = -1061138430;      // 0xC0C05002: the running press or release effect
    static constexpr float kHandOverDistanceSq = 3600;  // squared: more than 60 points from the start hands the touch on

    // Creating (autoreleased)
    static QVMenu* createWithImage(const std::string& normal, const std::string& selected = "",
                                   const std::string& disabled = "");  // frames by name; "" repeats normal; a name that is no frame: an empty picture (with a message); never null
    static QVMenu* createWithNode(hx::Node* normal, hx::Node* selected, hx::Node* disabled);  // three distinct nodes; never null (a null normal: no size, takes no touch)
    static QVMenu* createWithBMFont(const std::string& fntFile, const std::string& text);  // three labels, the disabled one grey
    static QVMenu* createWithSystemFont(const std::string& text, float fontSize, const std::string& fontName,
                                        hx::Size dimensions = {}, hx::TextAlignment hAlign = hx::TextAlignment::Left,
                                        hx::TextVAlignment vAlign = hx::TextVAlignment::Top);
    bool initWithNode(hx::Node* normal, hx::Node* selected, hx::Node* disabled);  // one item, menu sized to it; true
    bool initWithLabel(QVLabel* normal, QVLabel* selected, QVLabel* disabled);    // the same, and isLabel() turns true

    // Callbacks (copied)
    void setMenuCallback(QVMenuCallback fn);        // on activation: fn(this)
    void setSelectedCallback(QVMenuCallback fn);    // when the finger presses the item
    void setUnselectedCallback(QVMenuCallback fn);  // when it is released, cancelled or leaves

    // State
    void setEnabled(bool on) override;  // menu takes touches, item shows its disabled image when off
    void setEffectEnable(bool on) { effectEnabled_ = on; }
    bool isEffectEnable() const { return effectEnabled_; }
    void setEffectOffset(hx::Vec2 o) { effectOffset_ = o; }  // points from the item centre; default (4, -4)
    hx::Vec2 getEffectOffset() const { return effectOffset_; }
    void setEffectScale(float s) { effectScale_ = s; }  // default 1.2
    float getEffectScale() const { return effectScale_; }
    void setEffectDuration(float s) { effectDuration_ = s; }  // seconds, both halves; default 0.15
    float getEffectDuration() const { return effectDuration_; }
    QVMenuItem* getItem() const { return item_; }
    hx::Node* getNormalNode() const;
    hx::Node* getSelectedNode() const;
    hx::Node* getDisabledNode() const;
    bool isLabel() const { return label_; }
    hx::Node* getScrollParentNode() const;  // the scroll ancestor in use, or null (found on the first enter)

    // Text buttons (no effect on picture buttons)
    void setString(const std::string& text);  // GBK, all three labels; the size follows
    void setWString(const std::wstring& text);
    std::string getString() const;  // the normal label's GBK text; "" for pictures
    std::wstring getWString() const;

    // Layout and debugging
    void updateContentSize();          // item resized, menu takes its size, item at the menu centre
    void assignStackLevel(int level);  // "QVMenu"; level < 0 removes the hint
    void assignFileLine(const std::string& file, int line);

    // Engine hooks
    void onEnter() override;
    bool onTouchBegan(hx::Touch* touch, hx::Event* event) override;
    void onTouchMoved(hx::Touch* touch, hx::Event* event) override;
    void visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) override;

protected:
    QVMenu();  // at qv_vsAt(0.5, 0.5)
    ~QVMenu() override = default;

private:
    bool scrollParentStillAbove() const;  // the remembered ancestor is still in the parent chain
    QVLabel* labelAt(int index) const;    // 0 normal, 1 selected, 2 disabled; null for pictures

    QVMenuItem* item_ = nullptr;  // the one child
    bool label_ = false;
    bool effectEnabled_ = true;
    float effectDuration_ = 0.15f;
    QVDebugHintSlot hint_;
    hx::Vec2 effectOffset_{4, -4};
    float effectScale_ = 1.2f;
    hx::Node* scrollNode_ = nullptr;  // not owned: an ancestor
    const QVScrollParent* scrollParent_ = nullptr;
    bool scrollSearched_ = false;
    hx::Vec2 touchStart_;  // in the scroll parent's node space
};

// [SECTION] Touch hand-over ------------------------------------------------------------------
hx::EventListenerTouchOneByOne* qv_eventGetSceneGraphPriorityOneByOneListener(hx::Node* node);  // node's first one-by-one listener with scene-graph priority, or null
bool qv_eventChangeOwner(hx::EventListenerTouchOneByOne* newOwner, hx::Touch* touch,
                         hx::EventListenerTouchOneByOne* oldOwner);  // true: the new owner took the touch (old one cancelled); false: points restored, old owner keeps it
