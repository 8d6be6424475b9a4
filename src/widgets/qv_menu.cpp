#include "qvwidgets/qv_menu.h"

#include <algorithm>  // Required for: std::find, std::max

#include "engine/actions.h"            // Required for: Spawn, ScaleTo, MoveTo (the press effect)
#include "engine/sprite.h"             // Required for: the button pictures
#include "engine/texture_cache.h"      // Required for: frames by name
#include "qvcore/log.h"                // Required for: __QVLOG2 (a picture that is no frame)
#include "qvcore/text.h"               // Required for: qv_gbkToUtf8 (frame names towards the engine)
#include "qvframework/geometry.h"      // Required for: qv_vsAt, qv_vsCover, qv_dsSize
#include "qvframework/scene_stack.h"   // Required for: the newest scene
#include "qvframework/sprite_sheet.h"  // Required for: qv_gateCompilePlistForPng1
#include "qvwidgets/qv_sprite.h"       // Required for: the layout-picture rule

// [SECTION] Item

QVMenuItem* QVMenuItem::create(hx::Node* normal, hx::Node* pressed, hx::Node* disabled) {
    auto* item = hx::autoreleased(new QVMenuItem(), true);
    item->initWithNormalSprite(normal, pressed, disabled, {});
    item->updateMenuItemContentSize();
    return item;
}

QVMenu* QVMenuItem::getMenu() const { return dynamic_cast<QVMenu*>(parent_); }

void QVMenuItem::updateMenuItemContentSize() {
    if (children_.empty()) return;
    hx::Size size;
    for (hx::Node* n : {normal_.get(), selectedImage_.get(), disabled_.get()})
        if (n)
            size = {std::max(size.width, n->getContentSize().width), std::max(size.height, n->getContentSize().height)};
    setContentSize(size);
    for (hx::Node* n : {normal_.get(), selectedImage_.get(), disabled_.get()}) {
        if (!n) continue;
        n->setAnchorPoint({0.5f, 0.5f});
        n->setIgnoreAnchorPointForPosition(false);
        n->setPosition({size.width / 2, size.height / 2});
    }
}

void QVMenuItem::runEffect(hx::Node* from, hx::Node* to, float scale, hx::Vec2 shift) {
    QVMenu* menu = getMenu();
    if (!from || !to || !menu) return;
    from->stopActionByTag(QVMenu::kEffectTag);
    to->stopActionByTag(QVMenu::kEffectTag);
    to->setPosition(from->getPosition());
    to->setScaleX(from->getScaleX());
    to->setScaleY(from->getScaleY());
    const float d = menu->getEffectDuration();
    const hx::Vec2 centre{contentSize_.width / 2 + shift.x, contentSize_.height / 2 + shift.y};
    hx::Spawn* effect = hx::Spawn::createWithTwoActions(hx::ScaleTo::create(d, scale), hx::MoveTo::create(d, centre));
    effect->setTag(QVMenu::kEffectTag);
    to->runAction(effect);
}

void QVMenuItem::selected() {
    QVMenu* menu = getMenu();
    hx::MenuItemSprite::selected();
    if (selectedCb_) selectedCb_(menu);
    if (enabled_ && menu && menu->isEffectEnable())
        runEffect(normal_.get(), selectedImage_.get(), menu->getEffectScale(), menu->getEffectOffset());
}

void QVMenuItem::unselected() {
    QVMenu* menu = getMenu();
    hx::MenuItemSprite::unselected();
    if (unselectedCb_) unselectedCb_(menu);
    if (enabled_ && menu && menu->isEffectEnable()) runEffect(selectedImage_.get(), normal_.get(), 1.0f, {0, 0});
}

// A release on a screen that is on its way out (an older scene than the one
// the scene stack brought forward last) is dropped without a word.
void QVMenuItem::activate() {
    hx::Scene* mine = getScene();
    hx::Scene* newest = qv_sceneGetNewest();
    if (newest && mine != newest) return;
    if (!newest && mine) qv_setNewestSceneForMenu(mine);
    hx::MenuItemSprite::activate();
}

// [SECTION] Creating

QVMenu::QVMenu() { setPosition(qv_vsAt(0.5f, 0.5f)); }

namespace {

// A sprite of the frame `name` (its sheet compiled first); an empty picture, with a message, when there is no such frame.
hx::Sprite* framePicture(const std::string& name) {
    qv_gateCompilePlistForPng1(name);
    if (hx::Sprite* s = hx::Sprite::createWithSpriteFrameName(qv_gbkToUtf8(name))) return s;
    __QVLOG2("QVMenu: no picture named \"%s\"; the button is empty\n", name.c_str());
    return hx::Sprite::create();
}

}  // namespace

QVMenu* QVMenu::createWithImage(const std::string& normal, const std::string& selected, const std::string& disabled) {
    hx::Sprite* n = framePicture(normal);
    hx::Sprite* s = framePicture(selected.empty() ? normal : selected);
    hx::Sprite* d = framePicture(disabled.empty() ? normal : disabled);
    auto* menu = hx::autoreleased(new QVMenu(), true);
    menu->initWithNode(n, s, d);
    menu->assignStackLevel(1);
    qv_placeLayoutPicture(menu, normal);
    if (!qv_isLayoutPicture(normal) && menu->getContentSize() == qv_dsSize())
        qv_vsCover(menu);  // a full-screen touch blocker covers the screen
    return menu;
}

QVMenu* QVMenu::createWithNode(hx::Node* normal, hx::Node* selected, hx::Node* disabled) {
    auto* menu = hx::autoreleased(new QVMenu(), true);
    menu->initWithNode(normal, selected, disabled);
    menu->assignStackLevel(1);
    return menu;
}

QVMenu* QVMenu::createWithBMFont(const std::string& fntFile, const std::string& text) {
    QVLabel* labels[3];
    for (QVLabel*& l : labels) l = QVLabel::createWithBMFont(fntFile, text, hx::TextAlignment::Left, 0, {0, 0});
    labels[2]->setColor({127, 127, 127});
    auto* menu = hx::autoreleased(new QVMenu(), true);
    menu->initWithLabel(labels[0], labels[1], labels[2]);
    menu->assignStackLevel(1);
    return menu;
}

QVMenu* QVMenu::createWithSystemFont(const std::string& text, float fontSize, const std::string& fontName,
                                     hx::Size dimensions, hx::TextAlignment hAlign, hx::TextVAlignment vAlign) {
    QVLabel* labels[3];
    for (QVLabel*& l : labels) l = QVLabel::createWithSystemFont(text, fontSize, fontName, dimensions, hAlign, vAlign);
    labels[2]->setColor({127, 127, 127});
    auto* menu = hx::autoreleased(new QVMenu(), true);
    menu->initWithLabel(labels[0], labels[1], labels[2]);
    menu->assignStackLevel(1);
    return menu;
}

bool QVMenu::initWithNode(hx::Node* normal, hx::Node* selected, hx::Node* disabled) {
    QVMenuItem* item = QVMenuItem::create(normal, selected, disabled);
    item->setAnchorPoint({0.5f, 0.5f});
    item->setIgnoreAnchorPointForPosition(false);
    initWithArray({item});  // enabled, canvas-sized, at the canvas centre
    item_ = item;
    updateContentSize();
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(false);
    return true;
}

bool QVMenu::initWithLabel(QVLabel* normal, QVLabel* selected, QVLabel* disabled) {
    initWithNode(normal, selected, disabled);
    label_ = true;
    return true;
}

// [SECTION] Callbacks and state

void QVMenu::setMenuCallback(QVMenuCallback fn) {
    if (!item_) return;
    item_->setCallback([this, fn = std::move(fn)](hx::Ref*) {
        if (fn) fn(this);
    });
}

void QVMenu::setSelectedCallback(QVMenuCallback fn) {
    if (item_) item_->setSelectedCallback(std::move(fn));
}

void QVMenu::setUnselectedCallback(QVMenuCallback fn) {
    if (item_) item_->setUnselectedCallback(std::move(fn));
}

void QVMenu::setEnabled(bool on) {
    hx::Menu::setEnabled(on);
    if (item_) item_->setEnabled(on);
}

hx::Node* QVMenu::getNormalNode() const { return item_ ? item_->getNormalImage() : nullptr; }
hx::Node* QVMenu::getSelectedNode() const { return item_ ? item_->getSelectedImage() : nullptr; }
hx::Node* QVMenu::getDisabledNode() const { return item_ ? item_->getDisabledImage() : nullptr; }

// [SECTION] Text buttons

QVLabel* QVMenu::labelAt(int index) const {
    if (!label_) return nullptr;
    hx::Node* nodes[] = {getNormalNode(), getSelectedNode(), getDisabledNode()};
    return dynamic_cast<QVLabel*>(nodes[index]);
}

void QVMenu::setString(const std::string& text) {
    for (int i = 0; i < 3; ++i)
        if (QVLabel* l = labelAt(i)) l->setString(text);
    updateContentSize();
}

void QVMenu::setWString(const std::wstring& text) {
    for (int i = 0; i < 3; ++i)
        if (QVLabel* l = labelAt(i)) l->setWString(text);
    updateContentSize();
}

std::string QVMenu::getString() const {
    const QVLabel* l = labelAt(0);
    return l ? l->getString() : std::string();
}

std::wstring QVMenu::getWString() const {
    const QVLabel* l = labelAt(0);
    return l ? l->getWString() : std::wstring();
}

// [SECTION] Layout and debugging

void QVMenu::updateContentSize() {
    if (!item_) return;
    item_->updateMenuItemContentSize();
    const hx::Size size = item_->getContentSize();
    setContentSize(size);
    item_->setPosition({size.width / 2, size.height / 2});
}

void QVMenu::assignStackLevel(int level) { hint_.assignStackLevel("QVMenu", this, level); }
void QVMenu::assignFileLine(const std::string& file, int line) { hint_.assignFileLine("QVMenu", this, file, line); }

void QVMenu::visit(hx::Renderer& r, const hx::AffineTransform& parentWorld, bool parentDirty) {
    hint_.visit(*this, r, parentWorld, parentDirty,
                [this](hx::Renderer& rr, const hx::AffineTransform& p, bool d) { hx::Menu::visit(rr, p, d); });
}

// [SECTION] Touches
//
// A button's touch, with S the scroll parent (if any) and p the touch in S's
// space, start the p of the accepted began:
//   event   condition                                 then
//   began   no S                                      the engine menu decides
//   began   p outside S's view (edges are inside)     refused: S (or others) may take it
//   began   p inside, the engine menu accepts         start := p; accepted
//   moved   always                                    the engine menu re-selects
//   moved   S, |p - start| <= 60                      nothing more
//   moved   S, |p - start| > 60, S's listener takes   the button is cancelled (release
//           the touch                                 effect, no callback); S owns the rest
//   moved   S, > 60, S refuses                        kept; tried again on the next move
//   ended / cancelled                                 the engine menu (activation gate in the item)

void QVMenu::onEnter() {
    hx::Menu::onEnter();
    if (scrollSearched_) return;
    scrollSearched_ = true;
    for (hx::Node* p = parent_; p; p = p->getParent())
        if (const auto* s = dynamic_cast<const QVScrollParent*>(p)) {
            scrollNode_ = p;
            scrollParent_ = s;
            return;
        }
}

// The ancestor is remembered once; should the menu have been moved out from
// under it since, it no longer counts (and may no longer exist).
bool QVMenu::scrollParentStillAbove() const {
    if (!scrollNode_) return false;
    for (const hx::Node* p = parent_; p; p = p->getParent())
        if (p == scrollNode_) return true;
    return false;
}

hx::Node* QVMenu::getScrollParentNode() const { return scrollParentStillAbove() ? scrollNode_ : nullptr; }

bool QVMenu::onTouchBegan(hx::Touch* touch, hx::Event* event) {
    if (!touch || !scrollParentStillAbove()) return hx::Menu::onTouchBegan(touch, event);
    const hx::Vec2 p = scrollNode_->convertToNodeSpace(touch->getLocation());
    const hx::Size view = scrollParent_->getScrollViewSizeQV();
    if (p.x < 0 || p.y < 0 || p.x > view.width || p.y > view.height) return false;
    if (!hx::Menu::onTouchBegan(touch, event)) return false;
    touchStart_ = p;
    return true;
}

void QVMenu::onTouchMoved(hx::Touch* touch, hx::Event* event) {
    hx::Menu::onTouchMoved(touch, event);
    if (!touch || !scrollParentStillAbove()) return;
    const hx::Vec2 d = scrollNode_->convertToNodeSpace(touch->getLocation()) - touchStart_;
    if (d.x * d.x + d.y * d.y <= kHandOverDistanceSq) return;
    hx::EventListenerTouchOneByOne* mine = qv_eventGetSceneGraphPriorityOneByOneListener(this);
    hx::EventListenerTouchOneByOne* theirs = qv_eventGetSceneGraphPriorityOneByOneListener(scrollNode_);
    if (!mine || !theirs) return;
    // The dispatcher would hand this same move to the new owner once more.
    if (qv_eventChangeOwner(theirs, touch, mine) && event) event->stopPropagation();
}

// [SECTION] Touch hand-over ---------------------------------------------------------------------------

hx::EventListenerTouchOneByOne* qv_eventGetSceneGraphPriorityOneByOneListener(hx::Node* node) {
    if (!node) return nullptr;
    for (hx::EventListener* l : hx::EventDispatcher::instance().getEventListenersForTarget(node))
        if (l->getType() == hx::EventListener::Type::TouchOneByOne && l->getFixedPriority() == 0)
            return static_cast<hx::EventListenerTouchOneByOne*>(l);
    return nullptr;
}

namespace {

// Moves the touch to (design point, frame pixel) and shows it to `fn` as `code`.
void replay(hx::Touch* t, hx::Vec2 at, hx::Vec2 px, const std::function<void(hx::Touch*, hx::Event*)>& fn) {
    t->setLocation(at, px);
    hx::EventTouch ev(hx::EventTouch::Code::Moved, t);
    if (fn) fn(t, &ev);
}

}  // namespace

bool qv_eventChangeOwner(hx::EventListenerTouchOneByOne* newOwner, hx::Touch* touch, hx::EventListenerTouchOneByOne* oldOwner) {
    if (!newOwner || !touch || !oldOwner || newOwner == oldOwner) return false;
    const hx::RefPtr<hx::Touch> keep(touch);
    const hx::RefPtr<hx::EventListenerTouchOneByOne> keepNew(newOwner), keepOld(oldOwner);
    const hx::Vec2 prev = touch->getPreviousLocation(), cur = touch->getLocation(), start = touch->getStartLocation();
    const hx::Vec2 prevPx = touch->getPreviousLocationInView(), curPx = touch->getLocationInView();
    const hx::Vec2 startPx = touch->getStartLocationInView();
    touch->setLocation(start, startPx);
    touch->setLocation(start, startPx);
    hx::EventTouch began(hx::EventTouch::Code::Began, touch);
    if (!newOwner->onTouchBegan || !newOwner->onTouchBegan(touch, &began)) {
        touch->setLocation(prev, prevPx);
        touch->setLocation(cur, curPx);
        return false;
    }
    hx::EventTouch cancelled(hx::EventTouch::Code::Cancelled, touch);
    if (oldOwner->onTouchCancelled) oldOwner->onTouchCancelled(touch, &cancelled);
    auto& oldClaims = oldOwner->getClaimedTouches();
    const auto it = std::find(oldClaims.begin(), oldClaims.end(), touch);
    if (it != oldClaims.end()) oldClaims.erase(it);
    if (!newOwner->hasClaimed(touch)) newOwner->getClaimedTouches().push_back(touch);
    replay(touch, prev, prevPx, newOwner->onTouchMoved);
    replay(touch, cur, curPx, newOwner->onTouchMoved);
    return true;
}
