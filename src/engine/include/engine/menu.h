// engine/menu.h - buttons: menu items and the menu that routes touches to them.
//
// A MenuItem is a node with an enabled and a selected state and a callback
// that activate() runs (only when enabled). MenuItemSprite shows one of three
// image nodes (its children, placed at its origin with anchor (0, 0)): the
// selected image while selected, the disabled image while disabled (each
// falling back to the normal image when missing), else the normal one; its
// content size is the normal image's. Items have anchor (0.5, 0.5).
//
// A Menu is a layer of the canvas size whose origin sits at the canvas centre
// (anchor ignored for position), holding items as children. It owns one
// swallowing one-by-one touch listener with scene-graph priority. It takes a
// touch only while it is running, visible, enabled and every ancestor is
// visible, and only over an enabled, visible item (hit test in the item's
// node space against its content rectangle, topmost item first). Its touch
// table is above the class.
//
//   auto* item = hx::MenuItemSprite::create(normal, pressed, nullptr, [](hx::Ref*) { play(); });
//   auto* menu = hx::Menu::createWithItem(item);
//   layer->addChild(menu);
//
// Lifetime: items are the menu's children; its listener goes with the menu.
// Dependencies: node, scene (Layer), event_dispatcher, director. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/event_dispatcher.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace hx {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;
    static MenuItem* create(Callback cb = {});  // autoreleased; an empty callback does nothing
    virtual bool initWithCallback(Callback cb);

    void setCallback(Callback cb) { callback_ = std::move(cb); }  // receives the item
    virtual void activate();                          // runs the callback when enabled; the item stays alive through it
    virtual void selected() { selected_ = true; }     // the finger is on the item
    virtual void unselected() { selected_ = false; }  // the finger left, lifted or was cancelled
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    bool containsWorldPoint(Vec2 world) const;  // inside the content rectangle, in node space; edges count

protected:
    MenuItem();
    bool enabled_ = true;
    bool selected_ = false;
    Callback callback_;
};

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selectedImage, Node* disabled, Callback cb = {});  // autoreleased; null images allowed
    virtual bool initWithNormalSprite(Node* normal, Node* selectedImage, Node* disabled, Callback cb);

    void setNormalImage(Node* image);  // the content size follows; an image with another parent is refused
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

protected:
    MenuItemSprite() = default;
    void replaceImage(RefPtr<Node>& slot, Node* image);
    void updateImagesVisibility();  // shows the image for the current state, hides the others

    RefPtr<Node> normal_, selectedImage_, disabled_;
};

// A menu's touch, per event:
//   event      state     item under the finger     then
//   began      Waiting   none                      refused: other listeners get the touch
//   began      Waiting   A                         A.selected(); Tracking; touch claimed
//   moved      Tracking  A (still)                 nothing
//   moved      Tracking  B or none                 A.unselected(); B.selected() (if any)
//   ended      Tracking  as for moved, then        the selected item: unselected(), activate(); Waiting
//   cancelled  Tracking  -                         selected item unselected(); Waiting
//   (leaving the stage while Tracking acts as cancelled)
class Menu : public Layer {
public:
    enum class State { Waiting, Tracking };
    static Menu* create();                                              // autoreleased, no items
    static Menu* createWithItem(MenuItem* item);                        // a null item gives an empty menu
    static Menu* createWithArray(const std::vector<MenuItem*>& items);  // nulls are skipped
    bool init() override { return initWithArray({}); }
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    virtual void setEnabled(bool on) { enabled_ = on; }  // a disabled menu takes no new touch
    bool isEnabled() const { return enabled_; }
    State getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selected_.get(); }
    EventListenerTouchOneByOne* getTouchListener() const { return listener_.get(); }
    bool isReachable() const;  // running, visible, enabled, every ancestor visible: a touch could reach it
    // A press from the keyboard: what a tap that begins and ends on item does
    // (selected, unselected, activate). Refused (false) while a finger is on
    // the menu, when the menu is not reachable, or when item is not an
    // enabled, visible item of this menu.
    bool pressItem(MenuItem* item);

    // The listener's callbacks; override to change how the menu reacts.
    virtual bool onTouchBegan(Touch* touch, Event* event);  // true: an item was selected
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    void onExit() override;  // drops a selection in progress

protected:
    Menu() = default;
    virtual MenuItem* getItemForTouch(Touch* touch);  // topmost enabled visible item under the touch, or null
    void select(MenuItem* item);                      // unselects the current item, selects item (may be null)

    bool enabled_ = true;
    State state_ = State::Waiting;
    RefPtr<MenuItem> selected_;
    RefPtr<EventListenerTouchOneByOne> listener_;
};

}  // namespace hx
