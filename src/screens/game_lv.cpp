// The world map: the map art in a scroll view, one sun per chapter, and for
// every chapter not reached yet its overlay, cloud puffs and lock. Map pieces
// live in the scroll view's container (the map canvas, 1000x1500 points) and
// stand at their layout distance from the map art, so the group keeps its
// drawn shape on every screen; the heart bar and the back button are on the
// screen canvas.
#include "screens/game_lv.h"

#include <algorithm>  // Required for: std::min, std::max

#include "board/qv_rand.h"                // Required for: qv_randInt, qv_randFloat
#include "engine/actions.h"               // Required for: RotateBy, Repeat, MoveBy, JumpBy, ScaleTo, FadeOut, Speed
#include "qvcore/ini.h"                   // Required for: qv_iniFloat
#include "qvcore/log.h"                   // Required for: qv_format, __QVLOG
#include "qvframework/geometry.h"         // Required for: qv_gatePositionRelateTo, qv_vsSize, qv_vsHeight, qv_vsFollow
#include "qvwidgets/composite_actions.h"  // Required for: QVSequence, QVSpawn
#include "qvwidgets/qv_menu.h"            // Required for: QVMenu (suns, back)
#include "qvwidgets/qv_sprite.h"          // Required for: QVSprite (backgrounds, map art, locks, puffs)
#include "qvwidgets/scroll_view.h"        // Required for: QVScrollView
#include "screens/game_buy.h"             // Required for: GameBuy (the heart bar)
#include "screens/game_lv2.h"             // Required for: GameLv2 (a sun's level pages)
#include "screens/game_main.h"            // Required for: GameMain (back)
#include "state/game_data.h"              // Required for: GameData (lvStar, sunOpen, chapter, backToLv)
#include "state/my.h"                     // Required for: My (tuning, scroll, breathing, sounds)

namespace {

// Tuning keys (GBK)
constexpr const char* kIniSunDelay =
    "\xcc\xab\xd1\xf4\xcb\xf5\xb7\xc5\xd1\xd3\xb3\xd9"
    "Rand";                                                                               // 太阳缩放延迟Rand
constexpr const char* kIniSunScale = "\xcc\xab\xd1\xf4\xcb\xf5\xb7\xc5\xb3\xcc\xb6\xc8";  // 太阳缩放程度
constexpr const char* kIniLockAngle = "lv\xcb\xf8\xb3\xf5\xca\xbc\xbd\xc7\xb6\xc8";       // lv锁初始角度
constexpr const char* kIniLockSwing = "lv\xcb\xf8\xd2\xa1\xb0\xda\xb3\xd6\xd0\xf8";       // lv锁摇摆持续
constexpr const char* kIniLockAnchor = "lv\xcb\xf8\xc3\xaa\xb5\xe3";                      // lv锁锚点
constexpr const char* kIniLockDelay =
    "lv\xcb\xf8\xd1\xd3\xb3\xd9"
    "Rand";                                                                          // lv锁延迟Rand
constexpr const char* kIniLockRange = "lv\xcb\xf8\xd2\xa1\xb0\xda\xb7\xb6\xce\xa7";  // lv锁摇摆范围
constexpr const char* kIniLockOffs =
    "Lv\xcb\xf8"
    "offs";  // Lv锁offs

constexpr int kLastMapArt = 6;          // "p2-06.png": open run 180 and more
constexpr int kRocks = 998;             // swings of a lock (about 40 minutes at 1.2 s)
constexpr float kPuffDrift = 35;        // points a puff drifts right and back
constexpr float kPuffDriftSec = 3;      // seconds of each way
constexpr float kLockFallDelay = 0.5f;  // unlocking: the lock waits, then jumps off in 2.25 s
constexpr float kLockFallSec = 2.25f;
constexpr float kPuffFadeSec = 0.75f;  // unlocking: puffs swell to 2 and fade
constexpr float kUnlockSoundDelay = 1.5f;

// The content is at least as wide as the screen, with the map art in its
// middle: a screen wider than the art shows the backgrounds on both sides
// rather than a strip on one.
float innerWidth() { return std::max(GameLv::kInnerWidth, qv_vsWidth()); }

}  // namespace

// [SECTION] Shared rules

int GameLv::openRunOf(const int32_t* lvStar) {
    for (int L = 0; L < GAME_LEVELS; ++L)
        if (lvStar[L] < 0) return L;
    return GAME_LEVELS;
}

bool GameLv::reachable(int chapter, int run) { return chapter == 0 || run >= GAME_LEVELS_PER_CHAPTER * chapter; }

void GameLv::lockAct(hx::Node* lock) {
    if (!lock) return;
    int range[2] = {0, 0};
    My::iptr(range, 2, kIniLockRange);
    float delayLo = 0, delayHi = 0;
    My::ixy(delayLo, delayHi, kIniLockDelay);
    const float T = qv_iniFloat(kIniLockSwing);
    lock->setAnchorPoint(My::iccp(kIniLockAnchor));
    lock->setRotation(qv_iniFloat(kIniLockAngle));
    const int g = qv_randInt(range[0], range[1]);
    const float d = qv_randFloat(delayLo, delayHi);
    const float half = static_cast<float>(g / 2);
    auto* swing = QVSequence::createWithTwoActions(hx::RotateBy::create(T, static_cast<float>(g)),
                                                   hx::RotateBy::create(T, static_cast<float>(-g)));
    lock->runAction(QVSequence::create({hx::DelayTime::create(d), hx::RotateBy::create(T / 2, -half),
                                        hx::Repeat::create(swing, kRocks), hx::RotateBy::create(T / 2, half)}));
}

// [SECTION] Building

QVScene* GameLv::getQVScene() { return dynamic_cast<QVScene*>(getScene()); }

bool GameLv::init() {
    if (!hx::Layer::init()) return false;
    addBackgrounds();
    addScroll();
    addHeartBar();
    openRun = openRunOf(GameData::getInstance()->lvStar);
    addMap();
    My::ixy(sunDelay[0], sunDelay[1], kIniSunDelay);
    sunScale = static_cast<int>(qv_iniFloat(kIniSunScale));
    lockOffs = My::iccp(kIniLockOffs);
    for (int c = 0; c < kChapters; ++c) sunLock(c);
    return true;
}

void GameLv::addBackgrounds() {
    addChild(QVSprite::create("p2-01.png"));
    addChild(QVSprite::create("p2-01-01.png"));
}

void GameLv::addScroll() {
    scrollView = My::scroll({innerWidth(), kInnerHeight}, qv_vsSize(), false);
    if (!scrollView) {
        __QVLOG(__FILE__, __LINE__)("GameLv: the map's scroll view could not be made");
        return;
    }
    scrollView->setDirection(QVScrollView::BOTH);
    scrollView->setInnerContentOffset({0, scrollView->getContentSize().height - kInnerHeight}, false, false);
    content = hx::Node::create();
    content->setContentSize({innerWidth(), kInnerHeight});
    content->setAnchorPoint({0.5f, 0.5f});
    content->setPosition({innerWidth() / 2, kInnerHeight / 2});
    scrollView->addChild(content);
    addChild(scrollView);
    qv_vsFollow(scrollView, [this](hx::Node*) { fitScreen(); });
}

// A new window shape: the map stays in the middle of the content.
void GameLv::fitScreen() {
    My::fitScroll(scrollView, innerWidth());
    content->setContentSize({innerWidth(), kInnerHeight});
}

void GameLv::addHeartBar() {
    GameBuy* bar = GameBuy::create(true);
    hx::Node* holder = bar ? static_cast<hx::Node*>(bar) : this;
    if (bar) addChild(bar, 1, kHeartBarTag);
    QVMenu* back = QVMenu::createWithImage("p2-19.png1");
    back->setMenuCallback([this](QVMenu* m) { callCut(m); });
    holder->addChild(back, 0, kBackTag);
}

void GameLv::addMap() {
    const int t = openRun / GAME_LEVELS_PER_CHAPTER;
    mapName = qv_format("p2-%02d.png", std::min(t + 2, kLastMapArt)).substr(0, 49);
    QVSprite* map = QVSprite::create(mapName);
    const hx::Size size = map->getContentSize();
    map->setPosition({innerWidth() / 2, size.height / 2});  // on the content's bottom edge, in its middle
    mapSprite = map;
    if (scrollView) scrollView->addChild(map, -1);
}

hx::Node* GameLv::placed(hx::Node* piece, const std::string& name) {
    qv_gatePositionRelateTo(mapName, mapSprite, name, piece);
    return piece;
}

// [SECTION] Suns and locks

void GameLv::sunLock(int c) {
    if (!scrollView || c < 0 || c >= kChapters) return;
    GameData* gd = GameData::getInstance();
    const std::string sunName = qv_format("p2-%02d.png1", c + 7);
    auto makeSun = [this, &sunName] {
        QVMenu* b = QVMenu::createWithImage(sunName);
        b->setMenuCallback([this](QVMenu* m) { callFunc(m); });
        placed(b, sunName);
        return b;
    };
    // The sun breathes only once it is shown: an endless action would keep an
    // unshown sun (and its action) alive for good.
    QVMenu* sun = makeSun();
    const float breathDelay = qv_randFloat(sunDelay[0], sunDelay[1]);
    auto show = [this, sun, breathDelay, c] {
        My::even(sun, breathDelay, sunScale, 10);
        scrollView->addChild(sun, 0, c);
    };
    const bool open = reachable(c, openRun);
    if (open) scrollToSun(sun);
    if (c == 0 || gd->sunOpen[c]) {
        show();
        return;
    }
    QVMenu* overlay = makeSun();
    hx::Node* puffs[kPuffs];
    for (hx::Node*& puff : puffs) {
        puff = QVSprite::create("p2-08-02.png1");
        puff->setPosition(sun->getPosition() +
                          hx::Vec2{static_cast<float>(qv_randInt(-95, 55)), static_cast<float>(qv_randInt(-105, 45))});
        auto* drift = QVSequence::createWithTwoActions(hx::MoveBy::create(kPuffDriftSec, {kPuffDrift, 0}),
                                                       hx::MoveBy::create(kPuffDriftSec, {-kPuffDrift, 0}));
        puff->runAction(hx::Speed::create(hx::RepeatForever::create(drift), qv_randFloat(0.5f, 2)));
    }
    const std::string lockName = qv_format("p2-%02d-01.png1", c + 7);
    hx::Node* lock = placed(QVSprite::create(lockName), lockName);
    My::offset(lock, lockOffs);
    lockAct(lock);
    overlay->setVisible(!open);
    scrollView->addChild(overlay, 0, c);
    for (hx::Node* puff : puffs) scrollView->addChild(puff, 1, kPuffTag + c);
    scrollView->addChild(lock, 1, kLockTag + c);
    if (!open) return;
    gd->sunOpen[c] = 1;
    GameData::save();
    unlocking(lock, puffs);
    show();
}

void GameLv::unlocking(hx::Node* lock, hx::Node* const puffs[]) {
    const float h = lock->getContentSize().height;
    lock->runAction(QVSequence::createWithTwoActions(
        hx::DelayTime::create(kLockFallDelay), hx::JumpBy::create(kLockFallSec, {0, -2 * qv_vsHeight()}, 2 * h, 1)));
    for (int i = 0; i < kPuffs; ++i)
        puffs[i]->runAction(QVSpawn::createWithTwoActions(hx::ScaleTo::create(kPuffFadeSec, 2), hx::FadeOut::create(kPuffFadeSec)));
    lock->runAction(My::soundAct("next.wav", kUnlockSoundDelay, false));
}

// The view centres on the sun as far as the map's edges allow (without
// bounce the scroll view keeps every offset inside its range).
void GameLv::scrollToSun(hx::Node* sun) {
    const hx::Size vs = qv_vsSize();
    const hx::Vec2 p = sun->getPosition();
    const hx::Vec2 offset{-static_cast<float>(static_cast<int>(p.x - vs.width / 2)),
                          -static_cast<float>(static_cast<int>(p.y - vs.height / 2))};
    scrollView->setInnerContentOffset(offset, false, false);
}

// [SECTION] Buttons

void GameLv::callFunc(QVMenu* menu) {
    if (!menu) return;
    const int c = menu->getTag();
    if (c < 0 || c >= kChapters || !reachable(c, openRun)) return;
    My::mp3("button.wav", false);
    GameData* gd = GameData::getInstance();
    gd->chapter = c;
    gd->backToLv = 0;
    qv_sceneReplace(GameLv2::createScene(), true);
}

void GameLv::callCut(QVMenu*) {
    My::mp3("button.wav", false);
    qv_sceneReplace(GameMain::createScene(), true);
}

bool GameLv::onBackQV() {
    callCut(nullptr);
    return true;
}
