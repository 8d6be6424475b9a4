/*
 * Checks how a skeleton's JSON and atlas text become the animations, events, skins and durations
 * that QVSpine reports, and how its tracks play them. The fixture writes both files into a
 * temporary directory before each test and load() builds a new spine from them, so no test depends
 * on another's spine. The track test puts the spine in a running scene, because its queue is seen
 * to advance as frames pass. Data that cannot be parsed or found yields a null pointer.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine_test_support.h"
#include "qvframework/geometry.h"
#include "qvwidgets/qv_spine.h"

namespace {

// The step event has setup values (2 and a text ending in a newline), of which only walk's second
// key overrides one, the number, with 3. The durations come from different places: walk's 0.8 from
// a bone key later than its last event, idle's 1.5 from a slot key, attack's 0.25 from its event.
const char* const kSkeleton = R"({
  "skeleton": {"spine": "3.8"},
  "events": {"step": {"int": 2, "string": "left\n"}, "hit": {"float": 0.5}},
  "skins": {"default": {}, "gold": {}},
  "animations": {
    "walk": {"bones": {"hip": {"rotate": [{"time": 0}, {"time": 0.8}]}},
             "events": [{"time": 0.2, "name": "step"}, {"time": 0.6, "name": "step", "int": 3}]},
    "idle": {"slots": {"eye": {"color": [{"time": 1.5}]}}},
    "attack": {"events": [{"time": 0.25, "name": "hit"}]}
  }
})";

class SpineTest : public ::testing::Test {
protected:
    enginetest::TempDir dir;
    void SetUp() override {
        hx::Director::instance().reset();
        std::ofstream(dir.path() + "hero.json") << kSkeleton;
        std::ofstream(dir.path() + "hero.atlas") << "\nhero.png\nsize: 64,64\n";
    }
    void TearDown() override { hx::Director::instance().reset(); }
    QVSpine* load() { return QVSpine::create(dir.path() + "hero.json", dir.path() + "hero.atlas", 1.0f); }
};

TEST_F(SpineTest, AnimationsEventsAndSkinsInDocumentOrder) {
    QVSpine* s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getAnimations(), (std::vector<std::string>{"walk", "idle", "attack"}));
    EXPECT_EQ(s->getSkins(), (std::vector<std::string>{"default", "gold"}));
    EXPECT_FLOAT_EQ(s->getAnimationsTime().at("idle"), 1.5f);
    EXPECT_FLOAT_EQ(s->getAnimationsTime().at("walk"), 0.8f);
    const std::vector<QVEventTimeLine> walk = s->getEvents("walk");
    ASSERT_EQ(walk.size(), 2u);
    EXPECT_EQ(walk[0].stringValue, "left") << "one trailing newline removed";
    EXPECT_EQ(walk[0].intValue, 2) << "the event's setup value";
    EXPECT_EQ(walk[1].intValue, 3);
    EXPECT_EQ(s->getEvents("").size(), 3u);
    // Unlike getAnimations, this listing sorts the animations by name: attack comes first although
    // the document has it last.
    EXPECT_EQ(s->getSpineInfo(),
              "animations[0]=attack, duration=0.25\r\n"
              "    event[0]; name=hit, time=0.25, i=0, f=0.5, s=\r\n"
              "animations[1]=idle, duration=1.5\r\n"
              "animations[2]=walk, duration=0.8\r\n"
              "    event[0]; name=step, time=0.2, i=2, f=0, s=left\r\n"
              "    event[1]; name=step, time=0.6, i=3, f=0, s=left\r\n"
              "skins[0]=default\r\n"
              "skins[1]=gold\r\n");
    EXPECT_TRUE(s->hasAnimation("idle"));
    EXPECT_FALSE(s->hasSkin("silver"));
    EXPECT_EQ(s->getSpineSkeleton().atlasPages, std::vector<std::string>{"hero.png"});
}

TEST_F(SpineTest, TracksQueueAndClear) {
    QVSpine* s = load();
    ASSERT_NE(s, nullptr);
    hx::Scene* scene = hx::Scene::create();
    scene->addChild(s);
    hx::Director::instance().runWithScene(scene);
    hx::Director::instance().mainLoop(1 / 60.0f);
    s->setAnimation(0, "walk", false, true);
    s->addAnimation(0, "idle", true, 0);
    EXPECT_EQ(s->getCurrentAnimation(0), "walk");
    // 50 frames are 0.83 s, so walk has ended and the queued idle has taken the track.
    for (int i = 0; i < 50; ++i) hx::Director::instance().mainLoop(1 / 60.0f);  // past walk's 0.8 s
    EXPECT_EQ(s->getCurrentAnimation(0), "idle");
    s->setAnimation(0, "attack", false, true);
    EXPECT_EQ(s->getCurrentAnimation(0), "attack");
    s->clearTrack(0);
    EXPECT_EQ(s->getCurrentAnimation(0), "");
}

TEST_F(SpineTest, BrokenDataGivesNone) {
    std::ofstream(dir.path() + "broken.json") << "{ not json";
    EXPECT_EQ(QVSpine::create(dir.path() + "broken.json", "", 1.0f), nullptr);
    EXPECT_EQ(QVSpine::create(dir.path() + "missing.json", "", 1.0f), nullptr);
}

}  // namespace
