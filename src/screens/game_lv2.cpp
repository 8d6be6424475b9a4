// The level pages: which chapter and page open, the page view and its page
// builds, the level units, the return animations handed over by the screen
// before (a level's opening, the heart break, the automatic level entry) and
// the buttons. Only the shown page holds units; they are rebuilt on every
// arrival, so a page shows the stars as they are now.
//
// Index of this file:
//   [SECTION] Shared rules
//   [SECTION] Building
//   [SECTION] Pages
//   [SECTION] Buttons
#include "screens/game_lv2.h"

#include <algorithm>  // Required for: std::clamp
#include <cstdlib>    // Required for: std::atof (the lock offset)

#include "board/qv_rand.h"                // Required for: qv_randFloat (breathing delays)
#include "engine/actions.h"               // Required for: JumpBy, FadeOut, FadeTo, RotateBy, RemoveSelf, Repeat
#include "qvcore/ini.h"                   // Required for: qv_iniChar, qv_iniFloat
#include "qvcore/log.h"                   // Required for: qv_format, __QVLOG
#include "qvframework/geometry.h"         // Required for: qv_dsSize, qv_vsAt, qv_gateGetPositionOfPng1InScreen
#include "qvwidgets/composite_actions.h"  // Required for: QVSequence, QVSpawn
#include "qvwidgets/qv_label.h"           // Required for: QVLabel (page label, level numbers)
#include "qvwidgets/qv_menu.h"            // Required for: QVMenu (level buttons, back)
#include "qvwidgets/qv_sprite.h"          // Required for: QVSprite (backgrounds, banner, locks, badges, heart halves)
#include "screens/game_buy.h"             // Required for: GameBuy (the heart bar)
#include "screens/game_exit_skip.h"       // Required for: GameExitSkip (skipping to a locked level)
#include "screens/game_lv.h"              // Required for: GameLv (lock rocking, the way back)
#include "screens/game_lv3.h"             // Required for: GameLv3 (the level-start panel)
#include "state/game_data.h"              // Required for: GameData (the hand-over fields, lvStar)

namespace {

// Tuning keys (GBK)
constexpr const char* kIniButtonOffset = "Lv2\xb0\xb4\xc5\xa5\xc6\xab\xd2\xc6";          // Lv2按钮偏移
constexpr const char* kIniBannerOffset = "Lv2\xcc\xab\xd1\xf4\xc6\xab\xd2\xc6";          // Lv2太阳偏移
constexpr const char* kIniPagePos = "\xd2\xb3\xc2\xeb\xd7\xd6\xcc\xe5\xce\xbb\xd6\xc3";  // 页码字体位置
constexpr const char* kIniPageFont = "\xd2\xb3\xc2\xeb\xd7\xd6\xcc\xe5";                 // 页码字体
constexpr const char* kIniButtonFont = "Lv2\xb0\xb4\xc5\xa5\xd7\xd6\xcc\xe5";            // Lv2按钮字体
constexpr const char* kIniButtonDelay =
    "L2\xb0\xb4\xc5\xa5\xcb\xf5\xb7\xc5\xd1\xd3\xb3\xd9"
    "Rand";  // L2按钮缩放延迟Rand
constexpr const char* kIniPopInterval = "Lv2\xb0\xb4\xc5\xa5\xb5\xaf\xb3\xf6\xbc\xe4\xb8\xf4";  // Lv2按钮弹出间隔
constexpr const char* kIniPopStrength = "Lv2\xb0\xb4\xc5\xa5\xb5\xaf\xb3\xf6\xb3\xcc\xb6\xc8";  // Lv2按钮弹出程度
constexpr const char* kIniHeartOffset = "Lv3\xd0\xc4\xc6\xab\xd2\xc6";                          // Lv3心偏移
constexpr const char* kIniAutoDelay = "\xd7\xd4\xb6\xaf\xbd\xf8\xc8\xeb\xb9\xd8\xbf\xa8\xd1\xd3\xb3\xd9";  // 自动进入关卡延迟
constexpr const char* kIniLockOffs =
    "Lv\xcb\xf8"
    "offs";  // Lv锁offs

constexpr int kPerChapter = GAME_LEVELS_PER_CHAPTER;
constexpr float kPageMargin = 0.0625f;  // gap between pages / page width
constexpr float kHeartJumpSec = 1.2f;   // heart break: the halves jump apart and turn
constexpr float kHeartFadeDelay = 0.6f;
constexpr float kHeartFadeSec = 0.6f;
constexpr float kHeartRemoveSec = 2.2f;
constexpr float kMarkerDelay = 0.5f;  // lvPick's marker starts blinking after the unit's pop + this
constexpr float kBurstDelay = 0.2f;   // the new-level burst after the unit's pop + this
constexpr int kMarkerBlinks = 999;

int clampLevel(int level) { return std::clamp(level, 0, GAME_LEVELS - 1); }

}  // namespace

// [SECTION] Shared rules

int GameLv2::lvToLv2(int level) { return (clampLevel(level) % kPerChapter) / 5; }

int GameLv2::lvToLv2(int chapter, const int32_t* values) {
    if (!values) return lvToLv2(chapter);
    const int c = std::clamp(chapter, 0, GAME_CHAPTERS - 1);
    for (int i = 0; i < kPerChapter; ++i)
        if (values[kPerChapter * c + i] < 0) return (i - 1) / 5;  // truncated: a locked first level gives page 0
    return 0;
}

int GameLv2::tutorialCount() { return GameData::getInstance()->tutorialCount(); }

// GBK full-width forms: 0xA3 xx is the full-width twin of ASCII xx - 0x80
// (digits, comma, minus, point); 0xA1 0xA1 is the ideographic space; other
// double-byte characters pass as they are.
std::string GameLv2::lockOffsRaw(const std::string& raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        const auto b = static_cast<unsigned char>(raw[i]);
        const bool pair = i + 1 < raw.size();
        if (b == 0xA3 && pair) {
            out += static_cast<char>(static_cast<unsigned char>(raw[i + 1]) - 0x80);
            ++i;
        } else if (b >= 0xA4 && pair) {
            out += raw.substr(i, 2);
            ++i;
        } else if (b == 0xA1 && pair && static_cast<unsigned char>(raw[i + 1]) == 0xA1) {
            out += ' ';
            ++i;
        } else {
            out += raw[i];
        }
    }
    return out;
}

hx::Vec2 GameLv2::lockOffset() {
    const std::string text = lockOffsRaw(qv_iniChar(kIniLockOffs));
    float v[2] = {0, 0};
    size_t start = 0;
    for (float& f : v) {
        if (start > text.size()) break;
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        f = static_cast<float>(std::atof(text.substr(start, end - start).c_str()));  // atof skips leading blanks
        start = end + 1;
    }
    return {v[0], v[1]};
}

// [SECTION] Building

QVScene* GameLv2::getQVScene() { return dynamic_cast<QVScene*>(getScene()); }

bool GameLv2::init() {
    if (!hx::Layer::init()) return false;
    GameData* gd = GameData::getInstance();
    auto* running = dynamic_cast<QVScene*>(qv_sceneGetRunning());
    sceneLeft = running ? running->getSceneName() : "";
    addChild(QVSprite::create("p2-01.png"));
    addChild(QVSprite::create("p2-01-01.png"));
    openLv = -1;
    firstPage = choosePage();
    std::copy_n(gd->lvStar + kPerChapter * gd->chapter, kPerChapter, lvState);
    readTuning();
    addPageView();
    addHeartBar();
    if (gd->heartLost >= 0) heartBreak();
    pageLabel = My::fnt(pageFont, qv_vsAt(pagePos));
    addChild(pageLabel, 2);
    if (gd->autoLv3) {
        scheduleOnce([this](float dt) { callLv3(dt); }, autoDelay + 5 * popInterval, kAutoKey);
        gd->autoLv3 = 0;
    }
    My::mp4("main.mp3", true);
    if (pageView) pageView->setCurrentPage(firstPage);
    return true;
}

int GameLv2::choosePage() {
    GameData* gd = GameData::getInstance();
    if (gd->backToLv || gd->autoLv3) {
        if (gd->skipLv < 0) {
            gd->chapter = clampLevel(gd->lvPick) / kPerChapter;
            return lvToLv2(gd->lvPick);
        }
        const int skip = clampLevel(gd->skipLv);
        gd->chapter = skip / kPerChapter;
        openLv = skip;
        gd->skipLv = -1;
        return lvToLv2(skip);
    }
    gd->chapter = std::clamp(gd->chapter, 0, GAME_CHAPTERS - 1);
    gd->backToLv = 1;
    return lvToLv2(gd->chapter, gd->lvStar);
}

void GameLv2::readTuning() {
    buttonOffset = My::iccp(kIniButtonOffset);
    bannerOffset = My::iccp(kIniBannerOffset);
    pagePos = My::iccp(kIniPagePos);
    pageFont = My::IFnt(kIniPageFont);
    buttonFont = My::IFnt(kIniButtonFont);
    My::ixy(buttonDelay[0], buttonDelay[1], kIniButtonDelay);
    popInterval = qv_iniFloat(kIniPopInterval);
    popStrength = static_cast<int>(qv_iniFloat(kIniPopStrength));
    heartOffset = My::iccp(kIniHeartOffset);
    autoDelay = qv_iniFloat(kIniAutoDelay);
}

void GameLv2::addPageView() {
    pageView = QVPageView::create(qv_dsSize(), kPageMargin);
    if (!pageView) {
        __QVLOG(__FILE__, __LINE__)("GameLv2: the page view could not be made");
        return;
    }
    pageView->setPageViewDelegate(this);
    pageView->setIndicatorVisible(false);
    pageView->appendPage(kPages);
    for (int i = 0; i < kPages; ++i)
        if (hx::Node* page = pageView->getPage(i)) page->addChild(hx::Layer::create(), 0, i);
    addChild(pageView, 0, kPageViewTag);
}

void GameLv2::addHeartBar() {
    heartBar = GameBuy::create(true);
    hx::Node* holder = heartBar ? static_cast<hx::Node*>(heartBar) : this;
    if (heartBar) addChild(heartBar, 1, kHeartBarTag);
    QVMenu* back = QVMenu::createWithImage("p2-19.png1");
    back->setMenuCallback([this](QVMenu* m) { callCut(m); });
    holder->addChild(back, 0, kBackTag);
    heartPoint = qv_gateGetPositionOfPng1InScreen("p2-18.png1") + heartOffset;
}

// The two halves fall apart from the heart-bar heart; the bar shows the
// lost heart for a moment more.
void GameLv2::heartBreak() {
    GameData* gd = GameData::getInstance();
    const char* names[2] = {"p4-00-01.png", "p4-00-02.png"};
    QVSprite* first = nullptr;
    for (int i = 0; i < 2; ++i) {
        QVSprite* half = QVSprite::create(names[i]);
        if (!first) first = half;
        const hx::Size s = first->getContentSize();
        const float side = i == 0 ? -1.0f : 1.0f;
        half->setPosition(heartPoint + hx::Vec2{-6, -4});
        half->runAction(QVSpawn::create(
            {hx::JumpBy::create(kHeartJumpSec, {side * s.width, -200}, 1.5f * s.height, 1),
             QVSequence::createWithTwoActions(hx::DelayTime::create(kHeartFadeDelay), hx::FadeOut::create(kHeartFadeSec)),
             hx::RotateBy::create(kHeartJumpSec, side * 90)}));
        half->runAction(QVSequence::createWithTwoActions(hx::DelayTime::create(kHeartRemoveSec), hx::RemoveSelf::create()));
        addChild(half, 3, kHeartHalfTag);
    }
    if (heartBar) heartBar->minusHeart();
    gd->heartLost = -1;
}

// [SECTION] Pages

void GameLv2::shouldScrollToPage(QVPageView*, int) {}

void GameLv2::didScrollToPage(QVPageView* view, int p) {
    if (!view || p < 0 || p >= kPages) return;
    GameData* gd = GameData::getInstance();
    if (pageLabel) pageLabel->setString(qv_format("%d/%d", p + 1, kPages));
    for (int i = 0; i < kPages; ++i)
        if (hx::Node* pg = view->getPage(i)) pg->removeAllChildrenWithCleanup(true);
    hx::Node* page = view->getPage(p);
    if (!page) return;
    const std::string bannerName = qv_format("p3-%02d.png1", gd->chapter + 1);
    QVSprite* banner = QVSprite::create(bannerName);
    My::offset(banner, bannerOffset);
    banner->setVisible(false);
    page->addChild(banner, 0, kBannerTag);
    const int openInChapter = openLv >= 0 ? openLv % kPerChapter : -1;
    for (int col = 0; col < kColumns; ++col) {
        const int k = 5 * p + col;
        hx::Node* unit = layerUnit(p, col);
        My::offset(unit, buttonOffset);
        My::pop3(unit, static_cast<float>(col) * popInterval, popStrength);
        unit->setVisible(true);
        if (k == openInChapter && gd->lvStar[clampLevel(openLv)] == 0) {
            unit->runAction(My::cloneAct("next.plist", static_cast<float>(col) * popInterval + kBurstDelay, false));
            My::mp3("next.wav", false);
        }
        if (clampLevel(gd->lvPick) == kPerChapter * gd->chapter + k) addMarker(page, unit, col);
        page->addChild(unit, 0, col);
        unit->setLocalZOrder(0);
    }
    My::pop3(banner, 0, 10);
    banner->setVisible(true);
    openLv = -1;
}

// lvPick's unit: a blinking glow behind it, and the burst of a level the
// last game opened.
void GameLv2::addMarker(hx::Node* page, hx::Node* unit, int col) {
    GameData* gd = GameData::getInstance();
    auto* marker = hx::Layer::create();
    marker->setIgnoreAnchorPointForPosition(false);
    marker->setContentSize(unit->getContentSize());
    marker->setPosition(unit->getPosition());
    marker->setCascadeOpacityEnabled(true);
    QVSprite* glow = QVSprite::create(qv_format("p3-%02d.png1", col + 6));
    glow->setPosition({unit->getContentSize().width / 2, unit->getContentSize().height / 2});
    glow->setScale(1.18f);
    glow->setColor({255, 240, 150});
    marker->addChild(glow);
    const float pop = static_cast<float>(col) * popInterval;
    auto* blink = QVSequence::createWithTwoActions(hx::FadeTo::create(1, 128), hx::FadeTo::create(1, 255));
    marker->runAction(QVSequence::createWithTwoActions(hx::DelayTime::create(pop + kMarkerDelay),
                                                       hx::Repeat::create(blink, kMarkerBlinks)));
    page->addChild(marker, -1, kMarkerTag);
    if (gd->lvStar[clampLevel(gd->lvPick)] == 0 && sceneLeft == "GameWinFail" && gd->win && gd->newLv) {
        marker->runAction(My::cloneAct("next.plist", pop + kBurstDelay, false));
        My::mp3("next.wav", false);
        gd->newLv = 0;
    }
}

hx::Node* GameLv2::layerUnit(int p, int col) {
    GameData* gd = GameData::getInstance();
    const int k = std::clamp(5 * p + col, 0, kPerChapter - 1);
    const float r = qv_randFloat(buttonDelay[0], buttonDelay[1]);
    QVMenu* button = QVMenu::createWithImage(qv_format("p3-%02d.png1", col + 6));
    button->setMenuCallback([this](QVMenu* m) { callFunc(m); });
    auto* unit = hx::Layer::create();
    unit->setIgnoreAnchorPointForPosition(false);
    unit->setContentSize(button->getContentSize());
    unit->setPosition(button->getPosition());
    const hx::Vec2 centre{button->getContentSize().width / 2, button->getContentSize().height / 2};
    button->setPosition(centre);
    unit->addChild(button, 0, col);
    My::even(button, r, 10, 10);
    QVLabel* number = My::fnt(buttonFont, centre);
    My::fntStr(number, kPerChapter * gd->chapter + k + 1);
    My::even(number, r, 10, 10);
    unit->addChild(number, 2, kNumberTag);
    if (lvState[k] < 0) {
        number->setVisible(false);
        QVSprite* lock = QVSprite::create("p3-11.png1");
        lock->setPosition(centre + lockOffset());
        GameLv::lockAct(lock);
        unit->addChild(lock, 3, kLockTag);
    } else {
        QVSprite* badge = QVSprite::create(qv_format("p3-%02d.png", std::clamp(lvState[k], 0, 3) + 12));
        badge->setPosition(centre);
        unit->addChild(badge, 1, kBadgeTag);
    }
    unit->setVisible(false);
    return unit;
}

// [SECTION] Buttons

void GameLv2::callFunc(QVMenu* menu) {
    if (!menu || !pageView) return;
    My::mp3("button.wav", false);
    GameData* gd = GameData::getInstance();
    const int k = std::clamp(5 * pageView->getPageCurrent() + menu->getTag(), 0, kPerChapter - 1);
    if (lvState[k] < 0) {
        if (tutorialCount() < GAME_TUTORIALS) return;
        gd->askQuit = 0;
        gd->askLeave = 1;
        gd->skipLv = kPerChapter * gd->chapter + k;
        qv_scenePush(GameExitSkip::createScene());
        return;
    }
    gd->lvPick = kPerChapter * gd->chapter + k;
    unschedule(kAutoKey);
    qv_sceneReplace(GameLv3::createScene(), true);
}

void GameLv2::callCut(QVMenu*) {
    My::mp3("button.wav", false);
    GameData::save();
    unschedule(kAutoKey);
    qv_sceneReplace(GameLv::createScene(), true);
}

// The automatic entry gives way to anything the player started meanwhile
// (a dialog pushed, another screen on its way).
void GameLv2::callLv3(float) {
    if (qv_sceneGetNewest() && qv_sceneGetNewest() != getScene()) return;
    qv_sceneReplace(GameLv3::createScene(), true);
}

bool GameLv2::onBackQV() {
    callCut(nullptr);
    return true;
}
