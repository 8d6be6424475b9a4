/*
 * Runs whole small programs through hx::Harness: a test makes a harness, starts a scene on the
 * shared director, then advances it by steps, a scripted drag or a text script given to runScript,
 * and looks at what arrived. The director, the event dispatcher, the user defaults and the texture
 * cache are shared instances, while the harness comes and goes. So the harness must exist before
 * the scene is run, and several tests close one in an inner scope to see what remains. Frames are
 * counted by the harness, which lets the tests tell exactly when an input was delivered.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"

namespace {

hx::Scene* named(const std::string& name) {
    hx::Scene* s = hx::Scene::create();
    s->setName(name);
    return s;
}

TEST(Harness, ScriptedTouchesArriveAtDesignCoordinates) {
    hx::Harness h({.width = 1024, .height = 768});  // 4:3: the canvas is cut at the sides
    ASSERT_TRUE(h.ok());
    hx::Scene* s = named("Main");
    std::vector<hx::Vec2> seen;
    auto* l = hx::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](hx::Touch* t, hx::Event*) {
        seen.push_back(t->getLocation());
        // Claims the touch, so that its moves and its end are delivered to this listener too.
        return true;
    };
    l->onTouchMoved = [&](hx::Touch* t, hx::Event*) { seen.push_back(t->getLocation()); };
    l->onTouchEnded = [&](hx::Touch* t, hx::Event*) { seen.push_back(t->getLocation()); };
    hx::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, s);
    hx::Director::instance().runWithScene(s);
    // Brings the scene up before any touch is sent. This is also the first of the seven frames
    // counted below.
    h.step();
    h.drag({200, 100}, {600, 300}, 4);
    // One press, four moves and one release. Index 2 is therefore the second move, at 200 + (600 -
    // 200) * 2 / 4 = 400.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_NEAR(seen.front().x, 200, 0.01);
    EXPECT_NEAR(seen.front().y, 100, 0.01);
    EXPECT_NEAR(seen[2].x, 400, 0.01) << "the second of four moves is half way";
    EXPECT_NEAR(seen.back().x, 600, 0.01);
    // The first step and one frame for each of the six touch events.
    EXPECT_EQ(h.frames(), 7u);
    EXPECT_FALSE(h.saveDir().empty());
    EXPECT_TRUE(std::filesystem::is_directory(h.saveDir()));
}

TEST(Harness, QueriesAndScripts) {
    hx::Harness h;
    hx::Scene* s = named("Main");
    hx::Node* panel = hx::Node::create();
    panel->setName("panel");
    hx::Node* ok = hx::Node::create();
    ok->setName("ok");
    ok->setTag(7);
    panel->addChild(ok);
    s->addChild(panel);
    hx::Director::instance().runWithScene(s);
    h.step();
    EXPECT_EQ(h.runningSceneName(), "Main");
    EXPECT_EQ(h.findByPath("panel/ok"), ok);
    EXPECT_EQ(h.findByPath("panel/missing"), nullptr);
    EXPECT_EQ(h.findByTag(7), ok);
    EXPECT_EQ(h.sceneStack(), std::vector<std::string>{"Main"});

    const std::string dir = h.saveDir();
    // A script that cannot be read and one whose expectation fails both give status 1, so the
    // message is what tells them apart. A missing word and an extra one are both refused, and a
    // shot name may not lead out of the directory.
    const struct {
        const char* script;
        int status;
        const char* says;
    } cases[] = {
        {"# nothing but a comment\nwait 2\nexpect-scene Main\n", 0, ""},
        {"shot first\n", 0, ""},
        {"expect-scene Other\n", 1, "expected scene Other"},
        {"shot ../escape\n", 1, "shot name"},
        {"jump 3\n", 1, "cannot read"},
        {"drag 1 2 3\n", 1, "cannot read"},
        {"down 10 20\nmove 30 40\nshot held\nup 30 40\n", 0, ""},
        {"down 10\n", 1, "cannot read"},
        {"expect landed 3,5\n", 0, ""},
        {"expect landed 4,5\n", 1, "expected landed 4,5, found 3,5"},
        {"expect colour 2\n", 1, "'colour' cannot be asked for here"},
        {"expect landed\n", 1, "cannot read"},
        {"expect landed 3,5 now\n", 1, "cannot read"},
    };
    // The program's answers: only "landed" is known.
    const hx::ScriptQuery query = [](const std::string& name) -> std::optional<std::string> {
        if (name == "landed") return "3,5";
        // No value means that the name is unknown, which is reported differently from a known name
        // with the wrong answer.
        return std::nullopt;
    };
    for (const auto& c : cases) {
        // Each script gets its own streams, but the harness is shared, so its frames and the
        // pictures it saved carry over. The checks for first.png and held.png after the loop rely
        // on that.
        std::istringstream in(c.script);
        std::ostringstream err;
        EXPECT_EQ(hx::runScript(h, in, dir, err, query), c.status) << c.script;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
    // The same line passed above with a query, so the failure here comes from the query left out.
    std::istringstream unanswered("expect landed 3,5\n");
    std::ostringstream err;
    EXPECT_EQ(hx::runScript(h, unanswered, dir, err), 1) << "no query: nothing can be asked for";
    EXPECT_TRUE(std::filesystem::exists(dir + "/first.png"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/held.png")) << "a shot while the finger is down";
}

TEST(Harness, ScriptedKeysArePressedHeldAndReleased) {
    hx::Harness h;
    hx::Director::instance().runWithScene(named("Main"));
    h.step();
    std::string seen;    // "+key@frame" for a press, "-key@frame" for a release
    unsigned start = 0;  // frames counted from the start of each case's script
    auto* l = hx::EventListenerKeyboard::create();
    auto note = [&](const char* sign, hx::KeyCode k) {
        // Frames are noted relative to the start of the script, because the harness goes on
        // counting from one case to the next.
        seen += sign + std::to_string(static_cast<int>(k)) + "@" + std::to_string(h.frames() - start) + " ";
    };
    l->onKeyPressed = [&](hx::KeyCode k, hx::Event*) { note("+", k); };
    l->onKeyReleased = [&](hx::KeyCode k, hx::Event*) { note("-", k); };
    // A fixed priority needs no node, so the listener does not depend on the scene.
    hx::EventDispatcher::instance().addEventListenerWithFixedPriority(l, 5);
    // Taken from the enum, so the expected strings stay right if the key codes are renumbered.
    const std::string left = std::to_string(static_cast<int>(hx::KeyCode::Left));
    const std::string swap = std::to_string(static_cast<int>(hx::KeyCode::Swap));
    // A key is held for the given number of frames, or one if none is given; 0 presses and
    // releases it within the same frame. For a line that cannot be read nothing may be pressed at
    // all, so the list of seen events stays empty.
    const struct {
        const char* script;
        int status;
        std::string seen;
    } cases[] = {
        {"key left 30\n", 0, "+" + left + "@0 -" + left + "@30 "},
        {"key swap\n", 0, "+" + swap + "@0 -" + swap + "@1 "},
        {"key left 0\n", 0, "+" + left + "@0 -" + left + "@0 "},
        {"key jump\n", 1, ""},
        {"key\n", 1, ""},
        {"key left -1\n", 1, ""},
        {"key left 3 4\n", 1, ""},
        {"key left soon\n", 1, ""},
    };
    for (const auto& c : cases) {
        seen.clear();
        start = h.frames();
        std::istringstream in(c.script);
        std::ostringstream err;
        EXPECT_EQ(hx::runScript(h, in, h.saveDir(), err), c.status) << c.script << err.str();
        EXPECT_EQ(seen, c.seen) << c.script;
    }
}

}  // namespace

namespace {

// A scene whose draws are counted.
struct CountingNode : hx::Node {
    int draws = 0;
    // Only counts and draws nothing, so the count shows whether the scene was visited for drawing.
    void draw(hx::Renderer&, const hx::AffineTransform&) override { ++draws; }
};

TEST(Harness, FastForwardRunsTimeButDrawsNothing) {
    hx::Harness h;
    hx::Scene* s = named("Main");
    auto* counted = new CountingNode();
    // Gives up the reference held since new; the scene keeps the node alive from addChild on.
    counted->autorelease();
    s->addChild(counted);
    int ticks = 0;
    s->schedule([&](float) { ++ticks; }, "tick");
    hx::Director::instance().runWithScene(s);
    h.step();
    // Taken after the first step, so the later checks count only the draws made since then.
    const int drawn = counted->draws;
    h.setDrawing(false);
    h.step(10);
    EXPECT_EQ(counted->draws, drawn);
    h.setDrawing(true);
    h.step();
    // Exactly one more: the ten frames passed over are not made up for once drawing is on again.
    EXPECT_EQ(counted->draws, drawn + 1);
    // Twelve steps were made in all, 1 + 10 + 1. Without ticks in the ten undrawn frames the count
    // could not reach 11.
    EXPECT_GE(ticks, 11) << "the timers ran in every frame";
}

}  // namespace

namespace {

TEST(Harness, EachHarnessHasItsOwnStore) {
    {
        // The scope ends the first harness before the second one starts, so two never exist at
        // once.
        hx::Harness first;
        hx::UserDefault::instance().setStringForKey("harness-store", "first");
        EXPECT_EQ(hx::UserDefault::instance().getStringForKey("harness-store", ""), "first");
    }
    hx::Harness second;
    EXPECT_EQ(hx::UserDefault::instance().getStringForKey("harness-store", ""), "") << "a fresh save directory";
}

// A named save directory is the one the game saves in, and it stays: a later
// run starts from what the earlier one left.
TEST(Harness, ANamedSaveDirectoryIsUsedAndKept) {
    // A directory inside a new temporary one, so no earlier run can have left anything in it.
    const std::string dir = hx::FileUtils::makeTempSaveDir() + "given";
    {
        hx::Harness first({}, dir);
        ASSERT_TRUE(first.ok());
        EXPECT_EQ(first.saveDir(), dir + "/");
        hx::UserDefault::instance().setStringForKey("harness-store", "kept");
        // Writes the value out explicitly, so the test does not depend on the harness saving it
        // when it is destroyed.
        hx::UserDefault::instance().flush();
    }
    // Checked between the two harnesses: the first is gone and must not have taken the directory
    // with it.
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    {
        hx::Harness second({}, dir);
        EXPECT_EQ(hx::UserDefault::instance().getStringForKey("harness-store", ""), "kept");
    }
    // Removes the temporary directory around the given one as well, and only after the second
    // harness has closed.
    std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
}

}  // namespace

namespace {

TEST(Harness, CachedTexturesGoWithItsRenderer) {
    {
        hx::Harness h;
        hx::Image image;
        const uint8_t rgba[4] = {0, 0, 255, 255};
        ASSERT_TRUE(image.loadFromRGBA(rgba, 1, 1));
        // Makes sure that the texture was really cached, since the lookup after the scope would
        // also find nothing if adding it had failed.
        ASSERT_NE(hx::TextureCache::instance().addImage(image, "harness-blue"), nullptr);
    }
    EXPECT_EQ(hx::TextureCache::instance().getTextureForKey("harness-blue"), nullptr)
        << "a texture of a destroyed renderer is never drawn by the next one";
}

}  // namespace
