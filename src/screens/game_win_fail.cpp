// The result screen: settlement of the game that just ended, the counters and
// the way back. Build order matters: the settlement runs inside init(), so it
// is complete (and its save scheduled) before the first touch can reach a
// button, and leaving by any button or closing the program keeps it.
#include "screens/game_win_fail.h"

#include <algorithm>  // Required for: std::clamp, std::max
#include <cstdint>    // Required for: int64_t (payment products)

#include "engine/actions.h"          // Required for: Sequence, ScaleTo, FadeIn, DelayTime, ProgressTo
#include "engine/particle_system.h"  // Required for: hx::ParticleSystemQuad (the burst's particle limit)
#include "engine/progress_timer.h"   // Required for: hx::ProgressTimer (the water-filled stars)
#include "engine/sprite.h"           // Required for: hx::Sprite (the snapshot background)
#include "qvcore/ini.h"              // Required for: qv_iniInt, qv_iniFloat
#include "qvcore/log.h"              // Required for: __QVLOG, qv_format
#include "qvframework/geometry.h"    // Required for: qv_gatePositionRelateTo, qv_vsAt, qv_vsWidth
#include "qvframework/snapshot.h"    // Required for: qv_snapShootTexture (the play field below)
#include "qvwidgets/qv_label.h"      // Required for: QVLabel
#include "qvwidgets/qv_menu.h"       // Required for: QVMenu (the buttons)
#include "qvwidgets/qv_sprite.h"     // Required for: QVSprite (the layout pictures)
#include "qvwidgets/sound_player.h"  // Required for: QVPlayer (stopping the music)
#include "screens/screen_nav.h"      // Required for: screens_goLevelPages, screens_goWorldMap
#include "state/game_data.h"         // Required for: GameData (what is settled)
#include "state/my.h"                // Required for: My (font styles, labels, animations, sounds)

namespace {

// Tuning keys (GBK)
constexpr const char* kIniFailCoin = "\xca\xa7\xb0\xdc\xbf\xdb\xbd\xf0\xb1\xd2";          // 失败扣金币
constexpr const char* kIniWinCoin = "\xb3\xc9\xb9\xa6\xbc\xd3\xbd\xf0\xb1\xd2";           // 成功加金币
constexpr const char* kIniFailHeart = "\xca\xa7\xb0\xdc\xbf\xdb\xd0\xc4";                 // 失败扣心
constexpr const char* kIniFillTime = "\xd7\xa2\xcb\xae\xb3\xd6\xd0\xf8\xca\xb1\xbc\xe4";  // 注水持续时间
constexpr const char* kIniFillGap = "\xd7\xa2\xcb\xae\xca\xb1\xbc\xe4\xbc\xe4\xb8\xf4";   // 注水时间间隔
constexpr const char* kFontWinLevel = "Win\xb5\xc8\xbc\xb6\xd7\xd6\xcc\xe5";              // Win等级字体
constexpr const char* kFontFailLevel = "Fail\xb5\xc8\xbc\xb6\xd7\xd6\xcc\xe5";            // Fail等级字体
constexpr const char* kFontWinScore = "Win\xb7\xd6\xca\xfd\xd7\xd6\xcc\xe5";              // Win分数字体
constexpr const char* kFontFailScore = "Fail\xb7\xd6\xca\xfd\xd7\xd6\xcc\xe5";            // Fail分数字体
constexpr const char* kFontWinBest = "Win\xb8\xdf\xb7\xd6\xd7\xd6\xcc\xe5";               // Win高分字体
constexpr const char* kFontWinCoin = "Win\xbd\xf0\xb1\xd2\xd7\xd6\xcc\xe5";               // Win金币字体
constexpr const char* kFontFailCoin = "Fail\xbd\xf0\xb1\xd2\xd7\xd6\xcc\xe5";             // Fail金币字体
constexpr const char* kFontFailHeart = "Fail\xd0\xc4\xd7\xd6\xcc\xe5";                    // Fail心字体

constexpr const char* kPanel = "p9-01.png1";
constexpr int kBurstCount = 7;        // "win.plist" bursts at a win's title
constexpr int kBurstParticles = 128;  // live particles per burst at most
constexpr int kLastLevel = GAME_LEVELS - 1;

std::string picture(const char* format, int n) { return qv_format(format, n); }

// One step of a counter toward its target; false when it is (now) done.
bool step(int& shown, int target) {
    if (shown >= target) return false;
    shown += target / GameWinFail::kCountFrames + 1;
    if (shown < target) return true;
    shown = target;
    return false;
}

}  // namespace

int GameWinFail::winPayment(int stars, int score, int scoreFull, const int coins[4]) {
    const int s = std::clamp(stars, 0, 3);
    if (s == 3) return coins[3];
    const int64_t lo = static_cast<int64_t>(scoreFull) * kStarPercent[s] / 100;
    const int64_t hi = static_cast<int64_t>(scoreFull) * kStarPercent[s + 1] / 100;
    if (hi == lo) return coins[s];
    const int64_t extra = (score - lo) * (coins[s + 1] - coins[s]) / (hi - lo);  // truncated toward zero
    return static_cast<int>(coins[s] + extra);
}

QVScene* GameWinFail::getQVScene() { return dynamic_cast<QVScene*>(getScene()); }

bool GameWinFail::init() {
    if (!hx::Layer::init()) return false;
    GameData* gd = GameData::getInstance();
    const bool win = gd->win != 0;
    const int lv = std::clamp(gd->runLv, 0, kLastLevel);
    if (lv != gd->runLv) __QVLOG(__FILE__, __LINE__)("GameWinFail: runLv %d is no level; %d is settled", gd->runLv, lv);

    addBackground();
    scoreEnd = gd->score;
    bestEnd = gd->score < gd->lvScore[lv] ? gd->lvScore[lv] : gd->score;
    failCoin = qv_iniInt(kIniFailCoin);
    My::iptr(winCoin, 4, kIniWinCoin);

    QVSprite* panel = QVSprite::create(kPanel);
    panel_ = panel;
    addChild(panel);
    addTitle(win);
    addPicture(picture("p9-%02d.png1", win ? 2 : 10));
    starFrame_ = addPicture(picture("p9-%02d.png1", 5));
    addButton(9, 0);

    levelLabel = addLabel(win ? kFontWinLevel : kFontFailLevel, win ? "p9-02-p.png1" : "p9-10-p.png1", true,
                          win ? kFontWinLevel : kFontFailLevel);
    My::fntStr(levelLabel, lv + 1);
    opened = false;
    if (gd->score > gd->lvScore[lv]) gd->lvScore[lv] = gd->score;

    if (win) settleWin();
    else settleFail();
    gd->coin += coinGain;  // on a fail too: the tuned fail amount is added as it is

    My::mp3(win ? "win.wav" : "fail.wav", false);
    schedule([this](float dt) { countUp(dt); }, kCountKey);
    QVPlayer::getInstance()->stopBackgroundMusic();
    return true;
}

void GameWinFail::addBackground() { My::snapBackdrop(this, -1, 100); }

void GameWinFail::addTitle(bool win) {
    const std::string name = picture("p9-%02d-01.png1", win ? 2 : 10);
    QVSprite* title = QVSprite::create(name);
    qv_gatePositionRelateTo(kPanel, panel_, name, title);
    addChild(title, 2);
    if (!win) {
        title->setOpacity(0);
        title->runAction(hx::FadeIn::create(1));
        return;
    }
    title->setScaleY(0);
    title->runAction(hx::Sequence::create(
        {hx::ScaleTo::create(0.2f, 1, 1.3f), hx::ScaleTo::create(0.15f, 1, 0.7f), hx::ScaleTo::create(0.15f, 1, 1)}));
    // Left open by design: the bursts could be tinted (255,30,30), (174,255,0),
    // (0,255,240), (0,255,78), (255,255,0), (108,0,255), (255,0,198); they are
    // added as the particle file draws them.
    for (int i = 0; i < kBurstCount; ++i) {
        hx::Node* burst = My::clone("win.plist", title->getPosition());
        if (!burst) continue;  // the particle file is missing: QVParticle has said so
        if (auto* quad = dynamic_cast<hx::ParticleSystemQuad*>(burst)) quad->setTotalParticles(kBurstParticles);
        addChild(burst, 1);
    }
}

hx::Node* GameWinFail::addPicture(const std::string& name) {
    QVSprite* sprite = QVSprite::create(name);
    qv_gatePositionRelateTo(kPanel, panel_, name, sprite);
    addChild(sprite);
    return sprite;
}

void GameWinFail::addButton(int number, int tag) {
    const std::string name = picture("p9-%02d.png1", number);
    QVMenu* button = QVMenu::createWithImage(name);
    qv_gatePositionRelateTo(kPanel, panel_, name, button);
    button->setMenuCallback([this](QVMenu* m) { callFunc(m); });
    addChild(button, 0, tag);
}

QVLabel* GameWinFail::addLabel(const char* styleKey, const char* spot, bool centred, const char* offsetKey) {
    QVLabel* label = My::fnt(My::IFnt(styleKey), {});
    My::fntAt(label, kPanel, panel_, spot, centred);
    My::offset(label, My::IFnt(offsetKey).offset);
    addChild(label);
    return label;
}

void GameWinFail::settleFail() {
    GameData* gd = GameData::getInstance();
    scoreLabel = addLabel(kFontWinScore, "p9-10-p1.png1", true, kFontFailScore);
    failHeart = qv_iniInt(kIniFailHeart);
    heartLabel = addLabel(kFontFailHeart, "p9-10-p3.png1", false, kFontFailHeart);
    My::fntStr(heartLabel, "-%d", failHeart);
    coinLabel = addLabel(kFontFailCoin, "p9-10-p2.png1", false, kFontFailCoin);
    addButton(11, 1);
    if (gd->heart > 0) gd->heart -= failHeart;  // may go below 0 when failHeart exceeds the hearts left
    // Saved whether or not a heart was taken: the best score above and the
    // coins below are part of this write too.
    GameData::save();
    gd->heartLost = gd->runLv;
    coinGain = failCoin;
}

void GameWinFail::settleWin() {
    GameData* gd = GameData::getInstance();
    const int lv = std::clamp(gd->runLv, 0, kLastLevel);
    scoreLabel = addLabel(kFontWinScore, "p9-02-p1.png1", true, kFontWinScore);
    bestLabel = addLabel(kFontWinBest, "p9-02-p2.png1", true, kFontWinBest);
    coinLabel = addLabel(kFontWinCoin, "p9-02-p3.png1", false, kFontWinCoin);

    const int stars = std::clamp(gd->star, 0, 3);
    if (stars != gd->star) __QVLOG(__FILE__, __LINE__)("GameWinFail: %d stars read as %d", gd->star, stars);
    addStars(stars);
    coinGain = winPayment(stars, gd->score, gd->scoreFull, winCoin);
    addButton(3, 1);
    addButton(4, 2);

    if (gd->lvStar[lv] < stars) gd->lvStar[lv] = stars;
    if (lv < kLastLevel && gd->lvStar[lv + 1] < 0) {
        opened = true;
        gd->lvStar[lv + 1] = 0;
    }
    GameData::save();
}

void GameWinFail::addStars(int stars) {
    float fill = qv_iniFloat(kIniFillTime), gap = qv_iniFloat(kIniFillGap);
    if (fill < 0 || gap < 0) {
        __QVLOG(__FILE__, __LINE__)("GameWinFail: negative water-fill time %g or interval %g read as 0", fill, gap);
        fill = std::max(fill, 0.0f);
        gap = std::max(gap, 0.0f);
    }
    const std::string frame = picture("p9-%02d.png1", 5);
    for (int i = 0; i < stars; ++i) {
        const std::string name = picture("p9-%02d.png1", 6 + i);
        hx::ProgressTimer* timer = hx::ProgressTimer::create(QVSprite::create(name));
        timer->setMidpoint({1, 0});  // fills from the bottom up
        timer->setBarChangeRate({0, 1});
        timer->setPercentage(0);
        qv_gatePositionRelateTo(frame, starFrame_, name, timer);
        const float start = static_cast<float>(i) * gap;
        timer->runAction(hx::Sequence::createWithTwoActions(hx::DelayTime::create(start), hx::ProgressTo::create(fill, 100)));
        My::quik(timer, fill + start, 10);  // a bounce once full
        addChild(timer, 1);
        timer->runAction(My::cloneAct("star.plist", start + fill / 2, false));
    }
}

void GameWinFail::countUp(float) {
    scoreDone = !step(scoreShown, scoreEnd);
    bestDone = !step(bestShown, bestEnd);
    coinDone = !step(coinShown, coinGain);  // a negative gain is done at once and shows 0
    My::fntStr(scoreLabel, scoreShown);
    My::fntStr(bestLabel, bestShown);
    My::fntStr(coinLabel, coinShown);
    if (scoreDone && bestDone && coinDone) unschedule(kCountKey);
}

void GameWinFail::callFunc(QVMenu* menu) {
    My::mp3("button.wav", false);
    GameData* gd = GameData::getInstance();
    switch (menu ? menu->getTag() : -1) {
        case 0:
            gd->backToLv = 1;
            screens_goLevelPages();
            break;
        case 1:
            gd->autoLv3 = 1;  // the level pages open lvPick's level-start panel again
            screens_goLevelPages();
            break;
        case 2:
            if (gd->lvPick % GAME_LEVELS_PER_CHAPTER == GAME_LEVELS_PER_CHAPTER - 1) {
                screens_goWorldMap();  // the chapter's last level: the next one is on another chapter's pages
                break;
            }
            gd->lvPick += 1;
            gd->autoLv3 = 1;
            gd->newLv = opened ? 1 : 0;
            GameData::save();
            screens_goLevelPages();
            break;
        default: break;
    }
}
