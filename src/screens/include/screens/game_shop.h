// screens/game_shop.h - GameShop: the shop of coin and gem packs, pushed over
// the screen that opens it (a dimmed picture of that screen behind it).
//
// Two pages in a page view: page 0 the coin packs 0..3, page 1 the gem packs
// 4..7; each page has four pack buttons (tags 0..3) with the pack's price
// text (GameData::iapPrice, as it is at the build) and its amount (tuning),
// and a close button. The shop opens on GameData::shopPage:
//
//   GameData::getInstance()->shopPage = 1;     // the gem page
//   qv_scenePush(GameShop::createScene());
//
// Store: every opening asks qv_iapGetInfo for the eight products; reported
// price texts are stored in iapPrice (and saved) and show from the next
// opening on. A pack button buys the pack of the page shown through
// qv_iapPurchase, titled as its button reads ("110 gems"); a completed
// purchase adds the amount of the pack that was bought (its button and page
// are remembered with the purchase, so a page turned meanwhile changes
// nothing) ("Thank you.", "coin.wav", saved); a failed or cancelled one
// shows "Purchase failed, Please try later.". The shop is
// the store's delegate only while it is on the stage: it leaves with
// qv_iapForget, so a late answer reaches nothing. Close and Back pop it
// (opened from the lack dialog it took the dialog's place, so closing returns
// past it). Tuning: "金币上架数", "钻石上架数", "商店框宽偏差", "美元字体", "上架字体".
//
// Dependencies: GameData, My, qvwidgets (page view, menus, labels, sprites),
// qvframework (scene stack, snapshot, geometry, store bridge, back key).
// Main thread only.
#pragma once

#include "engine/ref.h"               // Required for: hx::RefPtr (the hidden frame sprite)
#include "engine/scene.h"             // Required for: hx::Layer (the base)
#include "engine/types.h"             // Required for: hx::Vec2 (viewOffset)
#include "qvframework/back_key.h"     // Required for: QVBackHandler
#include "qvframework/iap.h"          // Required for: QVIAPDelegate (the base)
#include "qvframework/scene_stack.h"  // Required for: QVScene, QV_CREATE_SCENE
#include "qvwidgets/page_view.h"      // Required for: QVPageViewDelegate (the base), QVPageView

class QVLabel;
class QVMenu;

class GameShop : public hx::Layer, public QVIAPDelegate, public QVPageViewDelegate, public QVBackHandler {
public:
    static constexpr int kPacksPerPage = 4;  // buttons 0..3 on each page
    static constexpr int kCoinPage = 0;      // page of the coin packs 0..3
    static constexpr int kGemPage = 1;       // page of the gem packs 4..7
    static constexpr const char* kThankYou = "Thank you.";
    static constexpr const char* kFailed = "Purchase failed, Please try later.";

    QV_CREATE_SCENE(GameShop)
    bool init() override;           // asks the store for prices, then builds both pages; true
    virtual QVScene* getQVScene();  // the scene holding this layer, or null
    void onExit() override;         // leaves the store: qv_iapForget(this), then the engine's exit
    void callFunc(QVMenu* menu);    // pack buttons: buys pack 4 * (the button's page) + tag
    void callCut(QVMenu* menu);     // close buttons: "button.wav", pop
    bool onBackQV() override;       // Back: as the close button; true

    // Page view (both do nothing)
    void didScrollToPage(QVPageView* view, int page) override;
    void shouldScrollToPage(QVPageView* view, int page) override;

    // Store answers
    void iapOnPurchaseOK() override;      // adds the remembered pack of the page shown, saves, thanks
    void iapOnPurchaseFailed() override;  // the failure message; nothing changes
    void iapOnProductInfo(const std::string& product, const std::string& price) override;  // stores the price of the matching pack; saves

    static std::string productId(int pack);  // the identifier asked for pack 0..7: "%04d_%02d" of the series and pack + 1

    // Fields
    int packPick = 0;                    // button (0..3) of the pack last pressed
    int pagePick = 0;                    // page (0 coins, 1 gems) that button stands on: the answer credits it
    int gemAmount[kPacksPerPage] = {};   // INI "钻石上架数": gems of gem packs 0..3
    int coinAmount[kPacksPerPage] = {};  // INI "金币上架数": coins of coin packs 0..3
    QVPageView* pageView = nullptr;      // the two pages (held by the scene graph)
    hx::Vec2 viewOffset;                 // where the page view's lower left corner was moved to

    // Pieces (children of the page layers; read by tests)
    QVMenu* packButton[2][kPacksPerPage] = {};    // [page][button]
    QVLabel* priceLabel[2][kPacksPerPage] = {};   // [page][button]: iapPrice of pack 4 * page + button
    QVLabel* amountLabel[2][kPacksPerPage] = {};  // [page][button]: the pack's amount
    QVMenu* closeButton[2] = {};                  // [page]

protected:
    GameShop() = default;
    ~GameShop() override;  // forgets the store requests (a shop built but never shown) and the layout anchor

private:
    void askPrices();                    // the eight products to qv_iapGetInfo
    void addBackground();                // snapshot of the screen below and a dark veil, z -1
    void addPageView(float frameWidth);  // the view, centred on the visible screen, two pages
    hx::Node* buildPage(int page);       // the page layer: frame, title, four packs, close
    void addPack(hx::Node* layer, hx::Node* title, int page, int button);  // a pack button with its price and amount labels
    std::string packTitle(int page, int button) const;  // the pack as its button reads, "500 coins": a store without titles names it so

    hx::RefPtr<hx::Node> frame_;  // "p10-01.png1" at its layout spot, not shown: reference of the close buttons and the layout anchor
    float amountX_ = 0;  // x of the amount column (from the coin page's title and "p10-03-p.png1")
};
