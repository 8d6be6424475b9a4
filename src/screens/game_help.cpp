// GameHelp: the help screen. Page A, page B and the close button stand in
// one vertical scroll view, laid out from the content's bottom up with
// kGap points between them and the edges.
#include "screens/game_help.h"

#include "qvframework/geometry.h"   // Required for: qv_vsWidth, qv_vsSize, qv_vsUnpin, qv_vsFollow
#include "qvwidgets/qv_menu.h"      // Required for: QVMenu (the close button)
#include "qvwidgets/qv_sprite.h"    // Required for: QVSprite (background, pages)
#include "qvwidgets/scroll_view.h"  // Required for: QVScrollView
#include "state/my.h"               // Required for: My::scroll, My::cross, My::mp3

namespace {

constexpr const char* kBackground = "p14-01.png";
constexpr const char* kPageA = "p14-02.png";   // upper page, shown first
constexpr const char* kPageB = "p14-03.png";   // lower page
constexpr const char* kClose = "p14-05.png1";  // placed by code, not at its layout spot

// Half of a node's content height, truncated to a whole number of points.
int halfHeight(const hx::Node* node) { return static_cast<int>(node->getContentSize().height / 2); }

}  // namespace

bool GameHelp::init() {
    if (!hx::Layer::init()) return false;
    addChild(QVSprite::create(kBackground));  // at the centre of the visible screen

    QVSprite* pageA = QVSprite::create(kPageA);
    QVSprite* pageB = QVSprite::create(kPageB);
    closeButton = QVMenu::createWithImage(kClose);
    closeButton->setMenuCallback([this](QVMenu* m) { callFunc(m); });
    const int hA = halfHeight(pageA);
    const int hB = halfHeight(pageB);
    const int hM = halfHeight(closeButton);

    const hx::Size view = qv_vsSize();
    scrollView = My::scroll({qv_vsWidth(), 2.0f * (hM + hB + hA + 2 * kGap)}, view, true);
    if (!scrollView) return true;  // logged by the view; the background alone stays
    addChild(scrollView);
    scrollView->addChild(pageA);
    scrollView->addChild(pageB);
    scrollView->addChild(closeButton, 0, kCloseTag);

    const float x = view.width / 2;
    const float buttonY = static_cast<float>(hM + kGap);
    const float bY = buttonY + hM + kGap + hB;
    closeButton->setPosition({x, buttonY});
    pageB->setPosition({x, bY});
    pageA->setPosition({x, bY + hB + kGap + hA});

    My::cross(closeButton, 0, 10, 10);
    // Pages stay centred; the button ends near the right edge.
    My::offset(closeButton, static_cast<int>(view.width / 2 - 1.5f * closeButton->getContentSize().width), 0);
    // A new window shape: the pages stay centred, the button keeps to the right edge.
    for (hx::Node* piece : {static_cast<hx::Node*>(pageA), static_cast<hx::Node*>(pageB), static_cast<hx::Node*>(closeButton)})
        qv_vsUnpin(piece);
    qv_vsFollow(scrollView, [this](hx::Node*) {
        const float shift = My::fitScroll(scrollView, qv_vsWidth());
        My::offset(closeButton, hx::Vec2{shift, 0});
    });
    return true;
}

QVScene* GameHelp::getQVScene() { return dynamic_cast<QVScene*>(getParent()); }

void GameHelp::callFunc(QVMenu* menu) {
    (void)menu;
    My::mp3("button.wav", false);
    qv_scenePop();
}

bool GameHelp::onBackQV() {
    callFunc(closeButton);
    return true;
}
