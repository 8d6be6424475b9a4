// The shop: two pages of packs in a page view, the store requests and what
// the store's answers change. Coordinates: every piece is placed in screen
// points (its layout spot); each page layer is moved by minus the page view's
// offset, so that inside the moved view the pieces keep their screen places.
//
// The shop is the store's delegate only while it is on the stage: onExit and
// the destructor call qv_iapForget, so an answer that comes after the close
// reaches nothing (no credit, no message, no dangling call).
#include "screens/game_shop.h"

#include <algorithm>  // Required for: std::clamp
#include <cmath>      // Required for: std::trunc (the page layers' shift)
#include <cstring>    // Required for: strnlen (record texts)
#include <set>        // Required for: std::set (the products asked about)

#include "engine/sprite.h"         // Required for: hx::Sprite (the snapshot background)
#include "qvcore/ini.h"            // Required for: qv_iniInt
#include "qvcore/log.h"            // Required for: __QVLOG, qv_format, qv_msgBox
#include "qvframework/geometry.h"  // Required for: qv_gatePositionRelateTo, qv_vsAt, qv_vsHeight, qv_dsSize
#include "qvframework/snapshot.h"  // Required for: qv_snapShootTexture (the screen below)
#include "qvwidgets/qv_label.h"    // Required for: QVLabel
#include "qvwidgets/qv_menu.h"     // Required for: QVMenu (the buttons)
#include "qvwidgets/qv_sprite.h"   // Required for: QVSprite (the layout pictures)
#include "state/game_data.h"       // Required for: GameData (currencies, prices, product ids, shopPage)
#include "state/my.h"              // Required for: My (tuning, labels, animations, sounds), QQ::QV_A_2_B

namespace {

// Tuning keys (GBK)
constexpr const char* kIniCoinAmount = "\xbd\xf0\xb1\xd2\xc9\xcf\xbc\xdc\xca\xfd";        // 金币上架数
constexpr const char* kIniGemAmount = "\xd7\xea\xca\xaf\xc9\xcf\xbc\xdc\xca\xfd";         // 钻石上架数
constexpr const char* kIniFrameDev = "\xc9\xcc\xb5\xea\xbf\xf2\xbf\xed\xc6\xab\xb2\xee";  // 商店框宽偏差
constexpr const char* kFontPrice = "\xc3\xc0\xd4\xaa\xd7\xd6\xcc\xe5";                    // 美元字体
constexpr const char* kFontAmount = "\xc9\xcf\xbc\xdc\xd7\xd6\xcc\xe5";                   // 上架字体

constexpr const char* kFrame = "p10-01.png1";
constexpr const char* kClose = "p10-02.png1";
constexpr const char* kCoinTitle = "p10-03.png1";
constexpr const char* kAmountSpot = "p10-03-p.png1";
constexpr int kPages = 2;

// A record text slot as a string (never past its 100 bytes).
std::string slotText(const char* slot) { return std::string(slot, strnlen(slot, GAME_IAP_TEXT)); }

}  // namespace

std::string GameShop::productId(int pack) { return GameData::iapProductId(pack); }

QVScene* GameShop::getQVScene() { return dynamic_cast<QVScene*>(getScene()); }

GameShop::~GameShop() {
    qv_iapForget(this);
    QQ::QV_A_2_B* anchor = QQ::QV_A_2_B::getInstance();
    if (frame_ && anchor->node == frame_.get()) anchor->node = nullptr;  // the anchor must not outlive its sprite
}

bool GameShop::init() {
    if (!hx::Layer::init()) return false;
    askPrices();
    addBackground();
    My::iptr(coinAmount, kPacksPerPage, kIniCoinAmount);
    My::iptr(gemAmount, kPacksPerPage, kIniGemAmount);

    QVSprite* frame = QVSprite::create(kFrame);  // kept, never shown
    frame_ = frame;
    QQ::QV_A_2_B* anchor = QQ::QV_A_2_B::getInstance();
    anchor->node = frame;
    anchor->picture = kFrame;
    amountX_ = qv_gatePositionRelateTo(kCoinTitle, QVSprite::create(kCoinTitle), kAmountSpot, nullptr).x +
               My::IFnt(kFontAmount).offset.x;

    addPageView(frame->getContentSize().width);
    for (int page = 0; page < kPages; ++page) pageView->getPage(page)->addChild(buildPage(page));

    GameData* gd = GameData::getInstance();
    const int open = std::clamp(gd->shopPage, 0, kPages - 1);
    if (open != gd->shopPage)
        __QVLOG(__FILE__, __LINE__)("GameShop: shopPage %d is no page; page %d is shown", gd->shopPage, open);
    pageView->setCurrentPage(open);
    return true;
}

void GameShop::askPrices() {
    std::set<std::string> products;
    for (int k = 0; k < GAME_PACKS; ++k) products.insert(productId(k));
    qv_iapGetInfo(products, this);
}

void GameShop::addBackground() { My::snapBackdrop(this, -1, 100); }

void GameShop::addPageView(float frameWidth) {
    pageView = QVPageView::create(qv_dsSize(), 0.0625f);
    addChild(pageView);
    const int c = qv_iniInt(kIniFrameDev);
    float width = frameWidth - 2.0f * static_cast<float>(c);
    if (width <= 0) {
        __QVLOG(__FILE__, __LINE__)("GameShop: frame width deviation %d leaves no page (frame %d wide); the frame width is used",
                                    c, static_cast<int>(frameWidth));
        width = frameWidth > 0 ? frameWidth : qv_vsWidth();
    }
    pageView->setContentSize({width, qv_vsHeight()});
    // A view as high as the screen would put its dots at the screen's centre
    // in its own space, off the narrower view: centre them on the view.
    pageView->setIndicatorPosition({width / 2, qv_vsHeight() * 0.125f});
    pageView->setPageViewDelegate(this);
    pageView->appendPage(kPages);
    viewOffset = qv_vsAt(0.5f, 0.5f) - hx::Vec2{width / 2, qv_vsHeight() / 2};
    My::offset(pageView, viewOffset);
}

hx::Node* GameShop::buildPage(int page) {
    hx::Layer* layer = hx::Layer::create();
    layer->addChild(QVSprite::create(kFrame));
    My::offset(layer, hx::Vec2{-std::trunc(viewOffset.x), -std::trunc(viewOffset.y)});

    const std::string titleName = qv_format("p10-%02d.png1", page == kCoinPage ? 3 : 8);
    QVSprite* title = QVSprite::create(titleName);
    qv_gatePositionRelateTo(kFrame, QQ::QV_A_2_B::getInstance()->node, titleName, title);
    layer->addChild(title);
    My::pop3(title, 0, 10);

    for (int button = 0; button < kPacksPerPage; ++button) addPack(layer, title, page, button);

    QVMenu* close = QVMenu::createWithImage(kClose);
    close->setMenuCallback([this](QVMenu* m) { callCut(m); });
    qv_gatePositionRelateTo(kFrame, frame_.get(), kClose, close);
    layer->addChild(close);
    My::pop3(close, 0.3f, 10);
    closeButton[page] = close;

    layer->setTag(page);
    return layer;
}

void GameShop::addPack(hx::Node* layer, hx::Node* title, int page, int button) {
    const std::string titleName = qv_format("p10-%02d.png1", page == kCoinPage ? 3 : 8);
    const std::string name = qv_format("p10-%02d.png1", button + 4);
    QVMenu* pack = QVMenu::createWithImage(name);
    pack->setMenuCallback([this](QVMenu* m) { callFunc(m); });
    qv_gatePositionRelateTo(titleName, title, name, pack);

    QVLabel* price = My::fnt(My::IFnt(kFontPrice), {0, 0});
    My::offset(price, pack->getPosition());
    price->setString(slotText(GameData::getInstance()->iapPrice[kPacksPerPage * page + button]));

    QVLabel* amount = My::fnt(My::IFnt(kFontAmount), {0, 0});
    amount->setString(qv_format("%d", page == kCoinPage ? coinAmount[button] : gemAmount[button]));
    amount->setAnchorPoint({0.5f, 0.5f});
    amount->setPosition({amountX_, pack->getPosition().y});  // one column, on the height of its button

    layer->addChild(pack, 0, button);
    layer->addChild(price);
    layer->addChild(amount);
    const float delay = 0.2f + 0.05f * static_cast<float>(button);
    My::pop3(pack, delay, 10);
    My::pop3(price, delay, 10);
    My::pop3(amount, delay, 10);
    packButton[page][button] = pack;
    priceLabel[page][button] = price;
    amountLabel[page][button] = amount;
}

void GameShop::onExit() {
    qv_iapForget(this);
    hx::Layer::onExit();
}

void GameShop::didScrollToPage(QVPageView*, int) {}
void GameShop::shouldScrollToPage(QVPageView*, int) {}

// [SECTION] Buying and the store's answers
void GameShop::callFunc(QVMenu* menu) {
    My::mp3("button.wav", false);
    packPick = std::clamp(menu ? menu->getTag() : 0, 0, kPacksPerPage - 1);
    // The page the pressed button stands on (its page layer's tag), kept with
    // the purchase: the credit must follow the pack bought, even if the view
    // shows the other page when the store answers.
    hx::Node* layer = menu ? menu->getParent() : nullptr;
    pagePick = layer ? std::clamp(layer->getTag(), 0, kPages - 1) : pageView->getPageCurrent();
    const int pack = kPacksPerPage * pagePick + packPick;
    qv_iapPurchase(slotText(GameData::getInstance()->iapId[pack]), this, packTitle(pagePick, packPick));
}

std::string GameShop::packTitle(int page, int button) const {
    const bool coins = page == kCoinPage;
    const int amount = coins ? coinAmount[button] : gemAmount[button];
    return qv_format("%d %s", amount, coins ? (amount == 1 ? "coin" : "coins") : (amount == 1 ? "gem" : "gems"));
}

void GameShop::iapOnPurchaseOK() {
    My::mp3("coin.wav", false);
    qv_msgBox("", "%s", kThankYou);
    GameData* gd = GameData::getInstance();
    if (pagePick == kCoinPage) gd->coin += coinAmount[packPick];
    else gd->gem += gemAmount[packPick];
    GameData::save();
}

void GameShop::iapOnPurchaseFailed() { qv_msgBox("", "%s", kFailed); }

void GameShop::iapOnProductInfo(const std::string& product, const std::string& price) {
    GameData* gd = GameData::getInstance();
    for (int k = 0; k < GAME_PACKS; ++k) {
        if (product != productId(k)) continue;
        gd->setIapPrice(k, price);
        break;
    }
    GameData::save();
}

// [SECTION] Closing
void GameShop::callCut(QVMenu*) {
    My::mp3("button.wav", false);
    qv_scenePop();
}

bool GameShop::onBackQV() {
    callCut(nullptr);
    return true;
}
