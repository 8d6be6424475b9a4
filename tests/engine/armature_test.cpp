// Armature documents and frame-by-frame movements, against
// tests/fixtures/engine/armature/hero.json: armature "hero" with bone Layer0
// (idle: i0, i1 over 20 frames, no loop, key frames 0 and 10) and bone
// Layer1 (walk: w0..w3 over 30 frames, looping, key frames 0 "go", 7 "step",
// 10 "mid" (still w1), 15, 22 "land"). Pictures are tiny textures made here.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/armature.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "test_files.h"

namespace {

const std::string kHero = std::string(HEXPOP_FIXTURES_DIR) + "/engine/armature/hero.json";
// The first letter counts: addPictures gives names starting with 'i' the idle size. TearDown walks
// the same list to take the pictures out of the shared cache again.
const char* const kPictures[] = {"i0.png", "i1.png", "w0.png", "w1.png", "w2.png", "w3.png"};

using testsupport::readAll;

// Walk pictures are 8x8, idle pictures 4x6, as the document's texture data says.
void addPictures() {
    const std::vector<uint8_t> px(8 * 8 * 4, 255);
    for (const char* name : kPictures) {
        const bool idle = name[0] == 'i';
        hx::Texture2D* t = hx::Texture2D::createWithRGBA(px.data(), idle ? 4 : 8, idle ? 6 : 8);
        hx::SpriteFrameCache::instance().addSpriteFrame(hx::SpriteFrame::create(t, {{0, 0}, t->getContentSize()}), name);
    }
}

// Gives each test a cleared director and armature manager plus the six pictures. Both are
// process-wide singletons, so they are cleared before a test and again after it; otherwise one
// test's document or scene would be seen by the next. Tests call runHero for an armature in a
// running scene, or load the document themselves when they need other text or no scene.
class ArmatureTest : public ::testing::Test {
protected:
    hx::Director& d = hx::Director::instance();
    hx::ArmatureDataManager& m = hx::ArmatureDataManager::instance();
    std::string hero = readAll(kHero);
    std::vector<std::string> log;

    void SetUp() override {
        d.reset();
        m.clear();
        addPictures();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so an unreadable fixture
        // shows up as this one failure with its path.
        ASSERT_FALSE(hero.empty()) << kHero;
    }
    void TearDown() override {
        // The director is reset before the data and pictures its scene uses are taken away. The
        // pool is drained last, so that objects a test created but put in no scene do not carry
        // over into the next test.
        d.reset();
        m.clear();
        for (const char* name : kPictures) hx::SpriteFrameCache::instance().removeSpriteFrameByName(name);
        hx::AutoreleasePool::current().drain();
    }
    // One update of a sixtieth of a second. At speed 1 that moves a movement on by one frame, so
    // the tests can count updates as frames.
    void frame() { d.mainLoop(1 / 60.0f); }
    // A running scene with the hero armature in it, events going to `log`.
    hx::Armature* runHero() {
        // EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer. The document is filed as "hero_doc", while create looks
        // for the armature name inside it, "hero", so loading has to come first.
        EXPECT_TRUE(m.addArmatureFileInfo("hero_doc", hero, false));
        hx::Scene* s = hx::Scene::create();
        hx::Armature* a = hx::Armature::create("hero");
        s->addChild(a);
        d.runWithScene(s);
        frame();  // the scene enters; nothing advances yet
        a->getAnimation()->setMovementEventCallFunc([this](const hx::MovementEvent& e) {
            // Indexed by the numeric value of the event type, so the words must stay in the order
            // of the enumerators.
            static const char* const kinds[] = {"start", "complete", "loop"};
            log.push_back(std::string(kinds[static_cast<int>(e.type)]) + " " + e.movementID);
        });
        a->getAnimation()->setFrameEventCallFunc([this](const hx::FrameEvent& e) {
            log.push_back(e.name + "@" + std::to_string(e.frameIndex) + " " + e.bone);
        });
        return a;
    }
};

// Layer1's key frames written as thresholds, so the engine is checked against a separate source.
// The key frame at 10 has none since it keeps w1: frame 12 is not below 7 but is below 15, which
// gives 1.
int walkDisplayAt(int frame) { return frame < 7 ? 0 : frame < 15 ? 1 : frame < 22 ? 2 : 3; }

TEST_F(ArmatureTest, WalkShowsEachKeyFrameLoopsAndSendsItsEvents) {
    hx::Armature* a = runHero();
    hx::ArmatureAnimation* anim = a->getAnimation();
    ASSERT_TRUE(anim->play("walk"));
    EXPECT_EQ(anim->getCurrentFrameIndex(), 0);
    EXPECT_EQ(a->getBoneDisplayIndex("Layer1"), 0) << "play shows frame 0 at once";
    EXPECT_TRUE(log.empty()) << "events wait for the update";
    // The movement wraps on updates 30 and 60, where n % 30 is 0 again. The last update lands on
    // frame 65 % 30 = 5, short of the "step" key frame at 7.
    for (int n = 1; n <= 65; ++n) {
        frame();
        const int f = n % 30;
        ASSERT_EQ(anim->getCurrentFrameIndex(), f) << "update " << n;
        ASSERT_EQ(a->getBoneDisplayIndex("Layer1"), walkDisplayAt(f)) << "frame " << f;
        ASSERT_EQ(a->getBoneDisplayIndex("Layer0"), -1) << "idle's bone is left out of walk";
        ASSERT_TRUE(anim->isPlaying());
    }
    const hx::SpriteFrame* shown = a->getBone("Layer1")->getSpriteFrame();
    EXPECT_EQ(shown, hx::SpriteFrameCache::instance().getSpriteFrameByName("w0.png")) << "frame 5 shows w0";
    // The order is part of the check: the start event comes ahead of the event on frame 0, and on
    // each wrap the loop event comes ahead of the new round's "go". The list ends with the third
    // "go" because frame 5 lies before the next "step".
    EXPECT_EQ(log, (std::vector<std::string>{"start walk", "go@0 Layer1", "step@7 Layer1", "mid@10 Layer1",
                                             "land@22 Layer1", "loop walk", "go@0 Layer1", "step@7 Layer1",
                                             "mid@10 Layer1", "land@22 Layer1", "loop walk", "go@0 Layer1"}));
}

TEST_F(ArmatureTest, AMovementThatDoesNotLoopCompletesOnItsLastFrame) {
    hx::Armature* a = runHero();
    hx::ArmatureAnimation* anim = a->getAnimation();
    ASSERT_TRUE(anim->play("idle"));
    // Update 19 reaches index 19, the last of 20 frames, but that frame still gets its full time:
    // the movement is complete only on update 20. Display 1 is i1, shown from key frame 10 on.
    for (int n = 1; n <= 19; ++n) frame();
    EXPECT_EQ(anim->getCurrentFrameIndex(), 19);
    EXPECT_EQ(a->getBoneDisplayIndex("Layer0"), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"start idle"}));
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"start idle", "complete idle"}));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(anim->isComplete());
    for (int n = 0; n < 5; ++n) frame();
    EXPECT_EQ(anim->getCurrentFrameIndex(), 19) << "stays on its last frame";
    EXPECT_EQ(log.size(), 2u) << "complete is sent once";
}

TEST_F(ArmatureTest, LoopOverridesTheDocument) {
    hx::Armature* a = runHero();
    hx::ArmatureAnimation* anim = a->getAnimation();
    ASSERT_TRUE(anim->play("idle", hx::MovementLoop::Forever));
    for (int n = 0; n < 20; ++n) frame();
    EXPECT_EQ(anim->getCurrentFrameIndex(), 0);
    EXPECT_TRUE(anim->isPlaying());
    // The opposite override, started while idle still runs. Once ends walk after its 30 frames,
    // and the 10 updates beyond that leave it on index 29.
    ASSERT_TRUE(anim->play("walk", hx::MovementLoop::Once));
    for (int n = 0; n < 40; ++n) frame();
    EXPECT_TRUE(anim->isComplete());
    EXPECT_EQ(anim->getCurrentFrameIndex(), 29);
}

TEST_F(ArmatureTest, PlayWithIndexPicksInDocumentOrder) {
    hx::Armature* a = runHero();
    hx::ArmatureAnimation* anim = a->getAnimation();
    EXPECT_EQ(anim->getMovementNames(), (std::vector<std::string>{"idle", "walk"}));
    EXPECT_EQ(anim->getCurrentMovementID(), "");
    // The rows run in order on one animation, so each builds on the one before. The refused
    // indices 2 and -1 still report "idle" because the second row started it; a refused call must
    // leave the current movement alone.
    const struct {
        int index;
        bool ok;
        const char* id;  // the movement playing afterwards
    } cases[] = {{1, true, "walk"}, {0, true, "idle"}, {2, false, "idle"}, {-1, false, "idle"}};
    for (const auto& c : cases) {
        EXPECT_EQ(anim->playWithIndex(c.index), c.ok) << c.index;
        EXPECT_EQ(anim->getCurrentMovementID(), c.id) << c.index;
    }
    EXPECT_FALSE(anim->play("run")) << "unknown name";
    EXPECT_EQ(anim->getCurrentMovementID(), "idle");
}

TEST_F(ArmatureTest, PauseResumeStopAndSpeed) {
    hx::Armature* a = runHero();
    hx::ArmatureAnimation* anim = a->getAnimation();
    anim->play("walk");
    for (int n = 0; n < 5; ++n) frame();
    anim->pause();
    EXPECT_FALSE(anim->isPlaying());
    for (int n = 0; n < 10; ++n) frame();
    EXPECT_EQ(anim->getCurrentFrameIndex(), 5);
    anim->resume();
    frame();
    EXPECT_EQ(anim->getCurrentFrameIndex(), 6);
    // From frame 6, four updates at half speed add 4 * 0.5 = 2 frames and end on 8. That lies
    // between the key frames at 7 and 15, hence display 1.
    anim->setSpeedScale(0.5f);  // one frame every two updates
    for (int n = 0; n < 4; ++n) frame();
    EXPECT_EQ(anim->getCurrentFrameIndex(), 8);
    EXPECT_EQ(a->getBoneDisplayIndex("Layer1"), 1);
    anim->stop();
    for (int n = 0; n < 4; ++n) frame();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->getCurrentFrameIndex(), 8) << "stop holds the frame shown";
}

TEST_F(ArmatureTest, DocumentSpeedScale) {
    nlohmann::json doc = nlohmann::json::parse(hero);
    doc["animation_data"][0]["mov_data"][1]["sc"] = 0.5;  // walk at 30 frames per second
    ASSERT_TRUE(m.addArmatureFileInfo("slow_doc", doc.dump(), false));
    hx::Scene* s = hx::Scene::create();
    hx::Armature* a = hx::Armature::create("hero");
    s->addChild(a);
    d.runWithScene(s);
    frame();
    a->getAnimation()->play("walk");
    // 14 updates at 0.5 give frame 7, exactly the key frame where w1 takes over, so a key frame
    // applied one frame late would fail the display check.
    for (int n = 0; n < 14; ++n) frame();
    EXPECT_EQ(a->getAnimation()->getCurrentFrameIndex(), 7);
    EXPECT_EQ(a->getBoneDisplayIndex("Layer1"), 1);
}

// Callbacks may start another movement or take the armature off the scene.
TEST_F(ArmatureTest, CallbacksMayPlayAgainOrRemoveTheArmature) {
    hx::Armature* a = runHero();
    hx::ArmatureAnimation* anim = a->getAnimation();
    anim->setMovementEventCallFunc([&](const hx::MovementEvent& e) {
        log.push_back(e.movementID + (e.type == hx::MovementEventType::Complete ? " done" : " start"));
        // Runs inside the update that ends idle, so play is called while the animation is still
        // being advanced. The rest of that update must not disturb the new movement.
        if (e.type == hx::MovementEventType::Complete) anim->play("walk");
    });
    anim->play("idle");
    // Idle completes on the 20th update and walk starts within it, still on frame 0 afterwards: it
    // begins to advance only with the next update.
    for (int n = 0; n < 20; ++n) frame();
    EXPECT_EQ(anim->getCurrentMovementID(), "walk");
    EXPECT_EQ(anim->getCurrentFrameIndex(), 0);
    frame();
    EXPECT_EQ(anim->getCurrentFrameIndex(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"idle start", "idle done", "walk start", "go@0 Layer1"}));

    anim->setFrameEventCallFunc([&](const hx::FrameEvent& e) {
        if (e.name == "step") a->removeFromParent();  // the scene held the last reference
    });
    // Walk stands on frame 1, so "step" on frame 7 comes after six updates and the other four run
    // without the armature. From then on a and anim dangle, so the last check asks only the scene.
    for (int n = 0; n < 10; ++n) frame();  // must not touch the freed armature
    EXPECT_EQ(d.getRunningScene()->getChildrenCount(), 0u);
}

TEST_F(ArmatureTest, BoundingBoxIsTheUnionOfTheShownDisplays) {
    ASSERT_TRUE(m.addArmatureFileInfo("hero_doc", hero, false));
    hx::Armature* a = hx::Armature::create("hero");
    a->setPosition({100, 50});
    // Before any play each bone shows its default display: i0 (4x6) and w1 (8x8), both centred.
    EXPECT_EQ(a->getBoneDisplayIndex("Layer0"), 0);
    EXPECT_EQ(a->getBoneDisplayIndex("Layer1"), 1);
    // Around (100, 50) the 4x6 picture spans x 98 to 102 and y 47 to 53, the 8x8 one x 96 to 104
    // and y 46 to 54. The second encloses the first, so the union equals it.
    EXPECT_EQ(a->getBoundingBox(), (hx::Rect{96, 46, 8, 8}));
    // No update is needed, because play applies frame 0 itself. Layer1 has no part in idle, so its
    // box no longer counts and only i0 is left.
    a->getAnimation()->play("idle");
    EXPECT_EQ(a->getBoundingBox(), (hx::Rect{98, 47, 4, 6}));
    a->setScale(2);
    // Scaling works about the position: the half sizes 2 and 3 become 4 and 6, so the corner moves
    // to (100 - 4, 50 - 6).
    EXPECT_EQ(a->getBoundingBox(), (hx::Rect{96, 44, 8, 12}));
}

TEST_F(ArmatureTest, UnknownArmatureAndMissingPicturesDoNotCrash) {
    testing::internal::CaptureStderr();
    hx::Armature* empty = hx::Armature::create("nobody");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getBoneCount(), 0u);
    EXPECT_FALSE(empty->getAnimation()->playWithIndex(0));
    EXPECT_EQ(empty->getBoundingBox(), (hx::Rect{0, 0, 0, 0}));
    // Taken out before walk is played, so the picture is absent when key frame 15 asks for it. The
    // display index still becomes 2, since it follows the document and not the cache. TearDown
    // removes the name once more, so removing an absent one has to be harmless.
    hx::SpriteFrameCache::instance().removeSpriteFrameByName("w2.png");
    ASSERT_TRUE(m.addArmatureFileInfo("hero_doc", hero, false));
    hx::Armature* a = hx::Armature::create("hero");
    a->getAnimation()->play("walk");
    a->getAnimation()->gotoFrame(16);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("hxengine: no armature named 'nobody'"), std::string::npos) << err;
    EXPECT_NE(err.find("'w2.png' is not in the sprite-frame cache"), std::string::npos) << err;
    EXPECT_EQ(a->getBoneDisplayIndex("Layer1"), 2);
    EXPECT_EQ(a->getBone("Layer1")->getSpriteFrame(), nullptr) << "draws nothing";
}

TEST_F(ArmatureTest, RemovedDocumentLeavesLiveArmaturesIntact) {
    ASSERT_TRUE(m.addArmatureFileInfo("hero_doc", hero, false));
    EXPECT_TRUE(m.isLoaded("hero_doc"));
    // Text that would be refused under a new name gives true here, because the name is taken and
    // the text is not used. The create call below still finds the first data.
    EXPECT_TRUE(m.addArmatureFileInfo("hero_doc", "not json", false)) << "a loaded name is kept as it was";
    hx::Armature* a = hx::Armature::create("hero");
    // The manager forgets the data, yet the armature made before can still find and play walk. It
    // must therefore not depend on looking its data up by name again.
    m.removeArmatureFileInfo("hero_doc");
    EXPECT_FALSE(m.isLoaded("hero_doc"));
    EXPECT_EQ(m.getArmatureData("hero"), nullptr);
    EXPECT_TRUE(a->getAnimation()->play("walk"));
    a->getAnimation()->gotoFrame(22);
    EXPECT_EQ(a->getBoneDisplayIndex("Layer1"), 3);
}

TEST_F(ArmatureTest, ReadsTheDocument) {
    ASSERT_TRUE(m.addArmatureFileInfo("hero_doc", hero, false));
    const hx::ArmatureData* ad = m.getArmatureData("hero");
    ASSERT_NE(ad, nullptr);
    ASSERT_EQ(ad->bones.size(), 2u);
    EXPECT_EQ(ad->bones[1].displays.size(), 4u);
    EXPECT_EQ(ad->bones[1].displays[3].name, "w3.png");
    const hx::AnimationData* an = m.getAnimationData("hero");
    ASSERT_NE(an, nullptr);
    const hx::MovementData* walk = an->findMovement("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->duration, 30);
    EXPECT_TRUE(walk->loop);
    EXPECT_FALSE(an->findMovement("idle")->loop);
    std::vector<int> keys;
    // Key frame 10 has to be kept although the picture does not change there, because it carries
    // the event "mid".
    for (const auto& k : walk->findBone("Layer1")->frames) keys.push_back(k.frameIndex);
    EXPECT_EQ(keys, (std::vector<int>{0, 7, 10, 15, 22}));
    EXPECT_EQ(walk->findBone("Layer1")->frames[1].event, "step");
    ASSERT_NE(m.getTextureData("i1.png"), nullptr);
    EXPECT_EQ(m.getTextureData("i1.png")->height, 6);
}

TEST_F(ArmatureTest, AutoLoadingTakesOnlyRelativeSheetNames) {
    std::vector<std::string> asked;
    hx::SpriteFrameCache::instance().setSheetLoader([&](const std::string& plist) {
        asked.push_back(plist);
        return plist != "armature_test_missing.plist";
    });
    nlohmann::json doc = nlohmann::json::parse(hero);
    doc["config_file_path"] = {"armature_test_a.plist", "/etc/armature_test.plist", "armature_test_missing.plist"};
    testing::internal::CaptureStderr();
    EXPECT_TRUE(m.addArmatureFileInfo("auto_doc", doc.dump(), true)) << "a sheet that fails is only reported";
    EXPECT_TRUE(m.addArmatureFileInfo("manual_doc", hero, false));
    const std::string err = testing::internal::GetCapturedStderr();
    // The cache outlives this test while the loader refers to the local list asked, so the loader
    // has to be replaced before the function returns.
    hx::SpriteFrameCache::instance().setSheetLoader({});
    // The absolute path is missing from the list: it is turned down before the loader is reached,
    // not after a failed attempt.
    EXPECT_EQ(asked, (std::vector<std::string>{"armature_test_a.plist", "armature_test_missing.plist"}));
    EXPECT_NE(err.find("'/etc/armature_test.plist' refused"), std::string::npos) << err;
    EXPECT_NE(err.find("'armature_test_missing.plist' did not load"), std::string::npos) << err;
}

// Each broken variant of the good document is refused whole, with a message
// that says where, and leaves the manager as it was.
TEST_F(ArmatureTest, BrokenDocumentsAreRefused) {
    using nlohmann::json;
    // Each row below copies this and spoils one thing, so rows do not affect one another and a
    // refusal points to that one change.
    const json good = json::parse(hero);
    const struct {
        const char* what;
        std::string text;
        const char* where;  // expected in the message
    } cases[] = {
        {"not JSON", hero.substr(0, hero.size() / 2), "not valid JSON"},
        {"an array", "[1, 2]", "expected an object"},
        {"no armature_data",
         [&] {
             json j = good;
             j.erase("armature_data");
             return j.dump();
         }(),
         "missing \"armature_data\""},
        {"bones not an array",
         [&] {
             json j = good;
             j["armature_data"][0]["bone_data"] = 3;
             return j.dump();
         }(),
         "armature_data[0].bone_data: expected an array"},
        {"two bones of one name",
         [&] {
             json j = good;
             j["armature_data"][0]["bone_data"][1]["name"] = "Layer0";
             return j.dump();
         }(),
         "a second bone named"},
        {"duration a string",
         [&] {
             json j = good;
             j["animation_data"][0]["mov_data"][1]["dr"] = "thirty";
             return j.dump();
         }(),
         "animation_data[0].mov_data[1].dr: expected a number"},
        {"negative duration",
         [&] {
             json j = good;
             j["animation_data"][0]["mov_data"][0]["dr"] = -1;
             return j.dump();
         }(),
         "negative duration"},
        {"speed 0",
         [&] {
             json j = good;
             j["animation_data"][0]["mov_data"][0]["sc"] = 0;
             return j.dump();
         }(),
         "mov_data[0].sc"},
        {"key frame without fi",
         [&] {
             json j = good;
             j["animation_data"][0]["mov_data"][1]["mov_bone_data"][0]["frame_data"][2].erase("fi");
             return j.dump();
         }(),
         "frame_data[2]: missing \"fi\""},
        {"negative fi",
         [&] {
             json j = good;
             j["animation_data"][0]["mov_data"][1]["mov_bone_data"][0]["frame_data"][0]["fi"] = -3;
             return j.dump();
         }(),
         "negative frame index"},
        {"huge dI",
         [&] {
             json j = good;
             // This is valid JSON and a number, so a type check alone lets it through. Converting
             // a double this large to int is undefined in C++, so the range has to be tested
             // first.
             j["animation_data"][0]["mov_data"][1]["mov_bone_data"][0]["frame_data"][0]["dI"] = 1e300;
             return j.dump();
         }(),
         "out of range"},
        {"sheet not a string",
         [&] {
             json j = good;
             j["config_file_path"] = {1};
             return j.dump();
         }(),
         "config_file_path[0]: expected a string"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(m.addArmatureFileInfo("broken", c.text, false)) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("hxengine: armature document 'broken' refused"), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(c.where), std::string::npos) << c.what << ": " << err;
        EXPECT_FALSE(m.isLoaded("broken")) << c.what;
        // In rows such as the negative duration the armature part of the text is still good and
        // only the animation part is bad. The armature must not be registered even then.
        EXPECT_EQ(m.getArmatureData("hero"), nullptr) << c.what;
    }
}

}  // namespace
