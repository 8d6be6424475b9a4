// The framework widgets' demo: a menu button, a page view of three pages, a
// scroll view of twelve rows and a frame-by-frame armature, for the mouse or
// a headless script (tests/game/widgets.script).
//
// Spots (design points): the button at (640, 80); the page view spans
// x 80..680, y 250..550; the scroll view x 760..1160, y 200..600; the
// armature turns at (420, 120).
#include "widgets_demo.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine/plist.h"
#include "engine/scene.h"
#include "engine/value.h"
#include "qvcore/log.h"
#include "qvframework/sprite_sheet.h"
#include "qvwidgets/page_view.h"
#include "qvwidgets/qv_armature.h"
#include "qvwidgets/qv_label.h"
#include "qvwidgets/qv_menu.h"
#include "qvwidgets/scroll_view.h"

namespace demo {

namespace {

// Builds one scene whose parts talk through label pointers held in callbacks: turning a page
// rewrites the status label, and a tap rewrites the tap counter. The helpers return null when
// their container widget cannot be made; createWidgetsScene then leaves that widget out and still
// returns the scene. The spinner reads its frames from a sheet on disk, so makeDotSheet has to
// draw, save and compile that sheet before the armature is created.
constexpr int kDot = 48;

// A sprite sheet of four dots (one quarter lit more each), written into the
// save directory and compiled the way the game's sheets are.
bool makeDotSheet() {
    const std::string dir = hx::FileUtils::instance().writablePath();
    // Zeroed pixels are fully transparent, so what the loop skips outside a dot's circle stays
    // see-through. The strip is 192 by 48 pixels at four bytes each.
    std::vector<uint8_t> px(static_cast<size_t>(kDot * 4) * kDot * 4, 0);
    for (int f = 0; f < 4; ++f)
        for (int y = 0; y < kDot; ++y)
            for (int x = 0; x < kDot; ++x) {
                const float dx = x + 0.5f - kDot / 2.0f, dy = y + 0.5f - kDot / 2.0f;
                if (std::hypot(dx, dy) > kDot / 2.0f - 1) continue;
                // Dividing the angle by a quarter turn gives the quarter, 0 to 3. At x = y = 30,
                // dx and dy are 6.5, the angle is 5/4 pi and the quotient 2.5, so that pixel is
                // lit in frame 2 alone. The half-pixel offset keeps dy from being 0, so the angle
                // stays short of the full 2 pi.
                const float angle = std::atan2(dy, dx) + 3.14159265f;  // 0 .. 2 pi
                const bool lit = static_cast<int>(angle / (3.14159265f / 2)) == f;
                uint8_t* p = &px[(static_cast<size_t>(y) * kDot * 4 + static_cast<size_t>(f * kDot + x)) * 4];
                p[0] = lit ? 255 : 60;
                p[1] = lit ? 200 : 60;
                p[2] = lit ? 40 : 90;
                p[3] = 255;
            }
    hx::Image image;
    if (!image.loadFromRGBA(px.data(), kDot * 4, kDot) || !image.saveToFile(dir + "dots.png", false)) return false;
    hx::ValueMap frames;
    // Each frame's rectangle is its place in the strip: frame 2 gets "{{96,0},{48,48}}".
    for (int f = 0; f < 4; ++f)
        frames["dot" + std::to_string(f) + ".png"] = hx::ValueMap{{"frame", qv_format("{{%d,0},{%d,%d}}", f * kDot, kDot, kDot)},
                                                                  {"offset", "{0,0}"},
                                                                  {"sourceSize", qv_format("{%d,%d}", kDot, kDot)},
                                                                  {"rotated", false}};
    const hx::ValueMap sheet{{"frames", frames}, {"metadata", hx::ValueMap{{"format", 2}, {"textureFileName", "dots.png"}}}};
    if (!hx::Plist::writeFile(sheet, dir + "dots.plist")) return false;
    // The compile step is given a bare file name, so the directory joins the search paths first.
    hx::FileUtils::instance().addSearchPath(dir);
    return qv_gateCompilePlist("dots.plist");
}

hx::Node* pageViewOf(QVLabel* status) {
    QVPageView* pages = QVPageView::create({600, 300}, 0.1f);
    if (!pages) return nullptr;
    pages->setPosition({80, 250});
    pages->appendPage(3);
    const hx::Color4B colours[3] = {{150, 50, 50, 255}, {50, 140, 60, 255}, {50, 80, 160, 255}};
    for (int i = 0; i < 3; ++i) {
        hx::Node* page = pages->getPage(i);
        page->addChild(hx::LayerColor::create(colours[i], 600, 300), -1);
        QVLabel* title = QVLabel::createWithSystemFont(qv_format("Page %d", i + 1), 48, "");
        title->setPosition(300, 150);
        page->addChild(title);
    }
    // The callback keeps the bare label pointer, so the label has to live as long as the page view
    // can scroll; the scene holds both. Pages count from 0, hence the + 1.
    pages->setDidScrollToPageCallback(
        [status](QVPageView*, int page) { status->setString(qv_format("page %d of 3", page + 1)); });
    return pages;
}

hx::Node* scrollViewOf() {
    QVScrollView* list = QVScrollView::create({400, 400});
    if (!list) return nullptr;
    list->setPosition({760, 200});
    list->setDirection(QVScrollView::VERTICAL);
    // Twelve rows of 100 make 1200, three times the visible height, which leaves 800 to scroll.
    list->setInnerContentSize({400, 1200});
    for (int row = 0; row < 12; ++row) {
        hx::LayerColor* band =
            hx::LayerColor::create(row % 2 ? hx::Color4B{40, 40, 60, 255} : hx::Color4B{60, 60, 90, 255}, 400, 100);
        // y grows upwards, so the first row sits highest: row 0 at 1100, row 11 at 0. The text's y
        // is the middle of its band, 50 higher.
        band->setPosition({0, 1100.0f - static_cast<float>(row) * 100});
        list->addChild(band);
        QVLabel* text = QVLabel::createWithSystemFont(qv_format("Row %d", row + 1), 36, "");
        text->setPosition(200, 1150.0f - static_cast<float>(row) * 100);
        list->addChild(text, 1);
    }
    return list;
}

}  // namespace

hx::Scene* createWidgetsScene() {
    hx::Scene* scene = hx::Scene::create();
    scene->setName("DemoWidgets");
    scene->addChild(hx::LayerColor::create({20, 28, 40, 255}), -10);

    // Worded as the page callback words it, since this text stands until the callback first runs.
    QVLabel* status = QVLabel::createWithSystemFont("page 1 of 3", 32, "");
    status->setPosition(380, 600);
    scene->addChild(status, 2);
    if (hx::Node* pages = pageViewOf(status)) scene->addChild(pages);
    if (hx::Node* list = scrollViewOf()) scene->addChild(list);

    QVLabel* taps = QVLabel::createWithSystemFont("taps: 0", 32, "");
    taps->setPosition(640, 150);
    scene->addChild(taps, 2);
    QVMenu* button = QVMenu::createWithSystemFont("Tap me", 44, "");
    button->setPosition(640, 80);
    int count = 0;
    // The count lives in the lambda's own copy, which is why it is mutable; the local variable
    // stays 0. The first tap shows "taps: 1".
    button->setMenuCallback([taps, count](QVMenu*) mutable { taps->setString(qv_format("taps: %d", ++count)); });
    scene->addChild(button, 3);

    // Without the sheet the scene simply has no spinner.
    if (makeDotSheet()) {
        QVArmatureInfo info("dots");
        info.addAnimationWithFrameCount("spin", "dot%d.png1", 0, 3, 30);
        if (QVArmature* spinner = info.createArmuatue()) {
            spinner->setPosition({420, 120});
            scene->addChild(spinner, 3);
        }
    }
    return scene;
}

}  // namespace demo
