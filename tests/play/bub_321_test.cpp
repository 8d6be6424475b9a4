// Bub321: the label timeline at a given interval, the end callback and the
// layer's removal, the touch blocker, and the fallback for a broken interval.
#include <array>  // Required for: first frames per label

#include "engine/director.h"
#include "play/bub_321.h"
#include "play_fixture.h"
#include "qvframework/scene_stack.h"
#include "qvwidgets/qv_label.h"
#include "qvwidgets/qv_menu.h"

namespace {

class Countdown : public playtest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        scene = namedScene("GameRun");
        show(scene);
    }
    // A countdown on the play scene that counts the end callback's runs.
    Bub321* start(float interval) {
        Bub321* c = Bub321::create([this] { ++ends; });
        if (interval >= 0) c->interval = interval;
        held = c;
        scene->addChild(c, 10);
        return c;
    }
    bool shown(Bub321* c, int k) const {
        hx::Node* label = c->getChildByTag(Bub321::kLabelTag + k);
        return label && label->getScale() > 0;
    }

    QVScene* scene = nullptr;
    hx::RefPtr<Bub321> held;  // outlives its removal, so the test can look at it
    int ends = 0;
};

TEST_F(Countdown, LabelsShowOneIntervalApartAndTheEndRunsAtFiveIntervals) {
    Bub321* c = start(0.8f);
    std::array<int, 4> firstShown{-1, -1, -1, -1};  // frame on which label k first shows
    std::array<int, 4> gone{-1, -1, -1, -1};        // frame from which label k is no child any more
    int endFrame = -1;
    for (int f = 1; f <= 250; ++f) {
        frames(1);
        for (int k = 0; k < 4; ++k) {
            if (firstShown[k] < 0 && shown(c, k)) firstShown[k] = f;
            if (gone[k] < 0 && !c->getChildByTag(Bub321::kLabelTag + k)) gone[k] = f;
        }
        if (endFrame < 0 && ends > 0) endFrame = f;
    }
    // 0.8, 1.6, 2.4, 3.2 s for 3, 2, 1, GO; each gone one interval later; the end at 4.0 s.
    EXPECT_EQ(firstShown, (std::array<int, 4>{192, 144, 96, 48}));
    EXPECT_EQ(gone, (std::array<int, 4>{240, 192, 144, 96}));
    EXPECT_EQ(endFrame, 240);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(messageBoxes(), 0);
}

TEST_F(Countdown, AShownLabelGrowsAndFadesFromItsTunedColour) {
    Bub321* c = start(0.8f);
    frames(48);
    auto* three = dynamic_cast<QVLabel*>(c->getChildByTag(Bub321::kLabelTag + 3));
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->getString(), "3");
    EXPECT_EQ(three->getColor(), (hx::Color3B{255, 90, 90}));  // "321颜色3"
    const float start = three->getScale();
    frames(24);
    EXPECT_GT(three->getScale(), start);
    EXPECT_LT(three->getOpacity(), 255);
    auto* go = dynamic_cast<QVLabel*>(c->getChildByTag(Bub321::kLabelTag + 0));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->getString(), "GO");
}

TEST_F(Countdown, TouchesAreSwallowedWhileItRuns) {
    int taps = 0;
    QVMenu* below = QVMenu::createWithImage("p8-04.png1");
    below->setMenuCallback([&taps](QVMenu*) { ++taps; });
    scene->addChild(below, 0);
    start(0.5f);
    const hx::Vec2 at = below->getPosition();

    harness().tap(at);
    frames(60);
    harness().tap(at);
    EXPECT_EQ(taps, 0);

    frames(90);  // past 2.5 s: the countdown has gone
    ASSERT_EQ(ends, 1);
    harness().tap(at);
    EXPECT_EQ(taps, 1);
}

TEST_F(Countdown, AnIntervalTooShortToTimeTheLabelsFallsBack) {
    Bub321* c = start(0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(c->interval, 0.7f);
    frames(208);
    EXPECT_EQ(ends, 0);
    frames(1);  // 3.5 s
    EXPECT_EQ(ends, 1);
}

TEST_F(Countdown, TheTunedIntervalIsReadAtCreation) {
    Bub321* c = start(-1);               // keep the tuning's value
    EXPECT_FLOAT_EQ(c->interval, 0.7f);  // "321字体i"
}

}  // namespace
