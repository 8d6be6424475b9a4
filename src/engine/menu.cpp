/*
 * Turns one tracked touch at a time into a press on a child item. The touch listener calls the
 * onTouch methods: the first touch on a usable item moves the menu from Waiting to Tracking, moves
 * shift the highlight to whatever item is under the finger, and the end of the touch activates the
 * item found there. Items test touches in their own space and swap child images as their flags
 * change. Callbacks may remove items or the menu, so references are held and the menu's state is
 * reset before a callback runs.
 */
#include "engine/menu.h"
#include "engine_log.h"

namespace hx {

// [SECTION] MenuItem

MenuItem::MenuItem() { anchor_ = {0.5f, 0.5f}; }

MenuItem* MenuItem::create(Callback cb) {
    auto* m = new MenuItem();
    return autoreleased(m, m->initWithCallback(std::move(cb)));
}

bool MenuItem::initWithCallback(Callback cb) {
    callback_ = std::move(cb);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    const RefPtr<MenuItem> keep(this);  // the callback may remove the item from the scene
    const Callback fn = callback_;      // and may replace itself
    fn(this);
}

bool MenuItem::containsWorldPoint(Vec2 world) const {
    const AffineTransform t = nodeToWorldTransform();
    if (t.a * t.d - t.b * t.c == 0) return false;  // scaled to nothing: covers no point
    // Taking the point into local space lets rotated or skewed items be tested against their own
    // rectangle instead of a bounding box.
    const Vec2 p = t.inverted().apply(world);
    return Rect{0, 0, contentSize_.width, contentSize_.height}.contains(p);
}

// [SECTION] MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selectedImage, Node* disabled, Callback cb) {
    auto* m = new MenuItemSprite();
    return autoreleased(m, m->initWithNormalSprite(normal, selectedImage, disabled, std::move(cb)));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selectedImage, Node* disabled, Callback cb) {
    if (!initWithCallback(std::move(cb))) return false;
    if (!normal) engineLog("menu item without a normal image: it has no size and takes no touch");
    setNormalImage(normal);
    setSelectedImage(selectedImage);
    setDisabledImage(disabled);
    return true;
}

// Refusals leave the slot unchanged: the image must have no parent other than this item and must
// not fill another slot, or one state's visibility would fight with another's.
void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    if (slot.get() == image) return;
    if (image && image->getParent() && image->getParent() != this) {
        engineLog("menu item image already has another parent; not used");
        return;
    }
    RefPtr<Node>* slots[] = {&normal_, &selectedImage_, &disabled_};
    for (RefPtr<Node>* other : slots)
        if (other != &slot && image && other->get() == image) {
            engineLog("menu item image is already used for another state; not used twice");
            return;
        }
    // Keeps the old image alive once the slot is overwritten, because removeChild() gives up the
    // reference held by the tree.
    const RefPtr<Node> old = slot;
    slot = image;
    if (old && old->getParent() == this) removeChild(old.get(), true);
    if (image) {
        // Anchor and position at zero line the image up with the rectangle that
        // containsWorldPoint() tests.
        image->setAnchorPoint({0, 0});
        image->setPosition({0, 0});
        if (!image->getParent()) addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Reads the slot rather than the argument, so a refused image keeps the old size; a null image
    // gives size zero.
    setContentSize(normal_ ? normal_->getContentSize() : Size{});
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage_, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

// The disabled image wins, then the selected one, then the normal one. An item that is disabled
// while selected but has no disabled image shows the normal image.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_.get();
    if (!enabled_ && disabled_) shown = disabled_.get();
    else if (enabled_ && selected_ && selectedImage_) shown = selectedImage_.get();
    for (Node* n : {normal_.get(), selectedImage_.get(), disabled_.get()})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    // The base class goes first because the choice of image reads the state flags.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImagesVisibility();
}

// [SECTION] Menu

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray(item ? std::vector<MenuItem*>{item} : std::vector<MenuItem*>{});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    return autoreleased(m, m->initWithArray(items));
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;  // the canvas size
    enabled_ = true;
    state_ = State::Waiting;
    // With the anchor ignored, the position is where the menu's origin lands. On an 800 by 600
    // canvas that is (400, 300), so an item at (0, 0) sits in the centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setPosition({contentSize_.width * 0.5f, contentSize_.height * 0.5f});
    for (MenuItem* item : items)
        if (item) addChild(item);
    if (listener_) return true;  // initialised twice: one listener is enough
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The lambdas hold a plain pointer to the menu; the Node destructor removes the target's
    // listeners, so they must stay registered with this menu as target.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener_.get(), this);
    return true;
}

// A hidden ancestor hides the menu as well, so the whole parent chain is checked, not just the
// menu's own flag.
bool Menu::isReachable() const {
    if (!running_ || !visible_ || !enabled_) return false;
    for (const Node* p = parent_; p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    if (!touch) return nullptr;
    // The backward search relies on draw order, so a pending reorder is applied first. Of two
    // overlapping items at z 0 and z 1, the one at z 1 gets the touch.
    sortAllChildren();
    const Vec2 p = touch->getLocation();
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {  // drawn last = on top
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(p)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (selected_.get() == item) return;
    // The old item is held until it has been told, since overwriting selected_ may drop the last
    // reference. A null item just clears the highlight.
    const RefPtr<MenuItem> old = selected_;
    selected_ = item;
    if (old) old->unselected();
    if (item) item->selected();
}

bool Menu::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    // While one touch is tracked, a second one is turned down here.
    if (state_ != State::Waiting || !isReachable()) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    state_ = State::Tracking;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    if (state_ != State::Tracking) return;
    // Sliding off every item clears the highlight, and sliding onto another item selects that one.
    select(getItemForTouch(touch));
}

void Menu::onTouchEnded(Touch* touch, Event* event) {
    (void)event;
    if (state_ != State::Tracking) return;
    const RefPtr<Menu> keep(this);   // an item's callback may remove the menu
    select(getItemForTouch(touch));  // the finger may have left the item since the last move
    const RefPtr<MenuItem> item = selected_;
    // Cleared before the callback, so the menu is already Waiting if the callback presses another
    // item through pressItem().
    selected_ = nullptr;
    state_ = State::Waiting;
    if (item) {
        item->unselected();
        item->activate();
    }
}

// Does what a tap does, without a touch: the item is highlighted, released and activated in one
// call. It refuses while a touch is tracked and leaves state_ and selected_ alone.
bool Menu::pressItem(MenuItem* item) {
    if (state_ != State::Waiting || !isReachable()) return false;
    if (!item || item->getParent() != this || !item->isVisible() || !item->isEnabled()) return false;
    const RefPtr<Menu> keep(this);  // the item's callback may remove the menu
    const RefPtr<MenuItem> pressed(item);
    pressed->selected();
    pressed->unselected();
    pressed->activate();
    return true;
}

void Menu::onTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    if (state_ != State::Tracking) return;
    const RefPtr<Menu> keep(this);
    // Ends tracking as onTouchEnded() does, but without activating the item.
    const RefPtr<MenuItem> item = selected_;
    selected_ = nullptr;
    state_ = State::Waiting;
    if (item) item->unselected();
}

void Menu::onExit() {
    Layer::onExit();
    // If tracking were left on, onTouchBegan() would refuse every touch after the menu enters a
    // scene again.
    if (state_ != State::Tracking) return;
    const RefPtr<MenuItem> item = selected_;  // the touch will not come back to this menu
    selected_ = nullptr;
    state_ = State::Waiting;
    if (item) item->unselected();
}

}  // namespace hx
