// Armature wrappers: key frames, events, the order of infos, the generated
// names and documents, and the node the engine builds from them. No renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/armature_data.h"
#include "engine/director.h"
#include "qvframework/geometry.h"
#include "qvframework/sprite_sheet.h"
#include "qvwidgets/qv_armature.h"

namespace {

using Frames = std::vector<std::pair<int, int>>;  // (frame, display)

// Keeps the frame and display numbers and drops the event names, so the tables below stay short.
// Event names are checked separately where they matter.
Frames framesOf(const QVArmatureAnimationInfo& a) {
    Frames out;
    for (const QVArmatureKeyFrame& k : a.getKeyFrames()) out.emplace_back(k.frame, k.display);
    return out;
}

// Sets just the two fields that spread pictures over frames. Index, loop flag and events keep
// their defaults.
QVArmatureAnimationInfo anim(std::vector<std::string> pictures, int frames) {
    QVArmatureAnimationInfo a;
    a.pictures = std::move(pictures);
    a.frameCount = frames;
    return a;
}

// Pictures of the sheet "arm.plist" with their sizes, so documents need no sheet on disk.
void addRecords() {
    for (const char* p : {"a.png1", "b.png1", "c.png1", "d.png1", "p.png1", "q.png1"}) {
        qv_gateAddPlistRecordOfPng1(p, "arm.plist");
        // All six share the size 10x20, which returns as width and height in the expected document
        // further down.
        qv_gateAddSizeRecordOfPng1(p, {10, 20});
    }
}

}  // namespace

TEST(ArmatureKeyFrames, PicturesSpreadOverTheFrames) {
    // Picture i of n starts at frame i * frames / n, rounded down: 4 over 30 gives 0, 7, 15 and
    // 22. When two pictures fall on one frame the earlier stays, so 3 over 2 gives 0, 0, 1 and
    // loses the second. Display numbers follow the sorted distinct names, so in "b", "a", "b" the
    // picture "a" is 0 and "b" is 1.
    struct Case {
        const char* what;
        QVArmatureAnimationInfo a;
        Frames expected;
    } cases[] = {
        {"4 over 30", anim({"a", "b", "c", "d"}, 30), {{0, 0}, {7, 1}, {15, 2}, {22, 3}}},
        {"3 over 2: the second loses frame 0", anim({"a", "b", "c"}, 2), {{0, 0}, {1, 2}}},
        {"repeats share a display", anim({"b", "a", "b"}, 3), {{0, 1}, {1, 0}, {2, 1}}},
        {"no frames", anim({"a", "b"}, 0), {{0, 0}}},
        {"no pictures", anim({}, 10), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(framesOf(c.a), c.expected) << c.what;
}

TEST(ArmatureKeyFrames, EventsNameOrAddKeyFrames) {
    QVArmatureAnimationInfo a = anim({"a", "b", "c", "d"}, 30);
    // The three events cover the three places an event can have: on an existing key frame (7),
    // between two of them (10), and behind the last one, which is at 22 (25).
    a.events = {{7, "on7"}, {10, "on10"}, {25, "late"}};
    const std::vector<QVArmatureKeyFrame> k = a.getKeyFrames();
    ASSERT_EQ(k.size(), 6u);
    // Four pictures and two added events make six key frames, in frame order. An added one repeats
    // a display that is already showing, so an event does not change the picture.
    EXPECT_EQ(framesOf(a), (Frames{{0, 0}, {7, 1}, {10, 1}, {15, 2}, {22, 3}, {25, 3}}));
    EXPECT_EQ(k[0].event, "");
    EXPECT_EQ(k[1].event, "on7");   // only names the existing key frame
    EXPECT_EQ(k[2].event, "on10");  // new, showing key frame 7's display
    EXPECT_EQ(k[5].event, "late");  // after all: the last distinct picture

    QVArmatureAnimationInfo empty = anim({}, 10);
    empty.events = {{3, "x"}};
    // An event survives without pictures. Its key frame carries display -1, so code that uses the
    // display as an index has to expect that value.
    EXPECT_EQ(framesOf(empty), (Frames{{3, -1}}));  // nothing to show
}

TEST(ArmatureInfo, AddingAnimations) {
    QVArmatureInfo info("man");
    // Times are turned into frames at 60 per second: 0.5 s is 30 frames, and 0.25 s below is 15.
    info.addAnimationWithTime("b", std::vector<std::string>{"x"}, 0.5f);
    info.addAnimationWithFrameCount("a", "m-%02d.png1", 1, 3, 12);
    // Both ends of the range are included, and a start above the end counts down: 3, 2, 1. Equal
    // ends, as in "d", give a single picture.
    info.addAnimationWithFrameCount("c", "m-%d", 3, 1, 5);
    info.addAnimationWithTime("d", "m-%d", 4, 4, 0.25f);
    // A second animation of the same name changes nothing: "a" keeps its three pictures and its 12
    // frames.
    info.addAnimationWithFrameCount("a", std::vector<std::string>{"other"}, 99);  // exists: ignored
    EXPECT_EQ(info.animations.at("b").frameCount, 30);
    // The index records the order of adding, not the name order in which the map holds the
    // animations: "b" is 0 and "a" is 1.
    EXPECT_EQ(info.animations.at("b").index, 0);
    EXPECT_EQ(info.animations.at("a").pictures, (std::vector<std::string>{"m-01.png1", "m-02.png1", "m-03.png1"}));
    EXPECT_EQ(info.animations.at("a").frameCount, 12);
    EXPECT_EQ(info.animations.at("a").index, 1);
    EXPECT_EQ(info.animations.at("c").pictures, (std::vector<std::string>{"m-3", "m-2", "m-1"}));
    EXPECT_EQ(info.animations.at("d").pictures, (std::vector<std::string>{"m-4"}));
    EXPECT_EQ(info.animations.at("d").frameCount, 15);
    EXPECT_EQ(info.animations.at("d").index, 3);
    EXPECT_TRUE(info.animations.at("a").loop);
    info.setLoop("a", false);
    // An unknown name must not create an entry, as operator[] on the map would. The size check at
    // the end would then find five animations.
    info.setLoop("missing", false);
    EXPECT_FALSE(info.animations.at("a").loop);
    EXPECT_EQ(info.animations.size(), 4u);
}

TEST(ArmatureInfo, EventsByFrameTimeImageIndexAndName) {
    QVArmatureInfo info("man");
    info.addAnimationWithFrameCount("aim", std::vector<std::string>{"a", "b", "c", "b"}, 30);
    info.addAnimationWithFrameCount("none", std::vector<std::string>{}, 30);
    info.addFrameEventByFrameIndex("aim", "first", 3);
    // The first event on a frame wins, and later ones for that frame are dropped without replacing
    // it.
    info.addFrameEventByFrameIndex("aim", "second", 3);  // frame 3 keeps "first"
    info.addFrameEventByTime("aim", "quarter", 0.25f);   // frame 15
    // An image index is turned into a frame by the same rule that places the pictures, so the
    // event lands on that picture's own key frame and adds none.
    info.addFrameEventByImageIndex("aim", "third", 3);   // 3 * 30 / 4 = 22
    // "b" occurs at indexes 1 and 3. Only the first counts, so the event is at 1 * 30 / 4 = 7 and
    // not at 22.
    info.addFrameEventByImageName("aim", "bee", "b");    // first "b": index 1, frame 7
    info.addFrameEventByImageName("aim", "nobody", "z");
    info.addFrameEventByFrameIndex("missing", "lost", 1);
    // The rule index * frames / pictures would divide by zero here, so an animation without
    // pictures must be left alone.
    info.addFrameEventByImageIndex("none", "lost", 0);  // no pictures: nothing
    // Of the nine events asked for, four remain: "second" met a taken frame, "nobody" has no
    // matching picture, and the other three had no animation or no pictures to attach to.
    const std::map<int, std::string> expected{{3, "first"}, {7, "bee"}, {15, "quarter"}, {22, "third"}};
    EXPECT_EQ(info.animations.at("aim").events, expected);
    EXPECT_TRUE(info.animations.at("none").events.empty());
    EXPECT_EQ(info.animations.count("missing"), 0u);
}

TEST(ArmatureInfo, CompareIgnoresOnlyTheLoopFlag) {
    // Builds the same info from scratch for each case, so a change made in one case cannot carry
    // over to the next.
    auto make = [] {
        QVArmatureInfo i("man");
        i.addAnimationWithFrameCount("aim", std::vector<std::string>{"a", "b"}, 10);
        i.addFrameEventByFrameIndex("aim", "e", 2);
        return i;
    };
    const QVArmatureInfo base = make();
    QVArmatureInfo looped = make();
    looped.setLoop("aim", false);
    // Infos that differ in the loop flag alone count as equal. The registry tests below show what
    // follows from that: they share one name and one document.
    EXPECT_EQ(QVArmatureInfo::compare(base, looped), 0);

    // Each case changes one property of an otherwise equal info, so a field left out of the
    // comparison fails under its own label. A new field that belongs to the identity of an info
    // needs a case here.
    struct Case {
        const char* what;
        void (*change)(QVArmatureInfo&);
    } cases[] = {
        {"name", [](QVArmatureInfo& i) { i.name = "woman"; }},
        {"frame rate", [](QVArmatureInfo& i) { i.frameRate = 30; }},
        {"animation count", [](QVArmatureInfo& i) { i.addAnimationWithFrameCount("zz", std::vector<std::string>{}, 1); }},
        {"animation name",
         [](QVArmatureInfo& i) {
             // Copies the entry to the new key and then erases the old one, so count, index,
             // pictures and events stay the same and the key is the one difference.
             i.animations["aim2"] = i.animations["aim"];
             i.animations.erase("aim");
         }},
        {"frame count", [](QVArmatureInfo& i) { i.animations["aim"].frameCount = 11; }},
        {"index", [](QVArmatureInfo& i) { i.animations["aim"].index = 1; }},
        {"picture", [](QVArmatureInfo& i) { i.animations["aim"].pictures[1] = "c"; }},
        {"picture count", [](QVArmatureInfo& i) { i.animations["aim"].pictures.push_back("c"); }},
        {"event frame",
         [](QVArmatureInfo& i) {
             // Moves the event from frame 2 to 3 and keeps its name. The "event name" case does
             // the reverse, so frame and name are each tested alone.
             i.animations["aim"].events = {{3, "e"}};
         }},
        {"event name",
         [](QVArmatureInfo& i) {
             i.animations["aim"].events = {{2, "f"}};
         }},
        {"event count", [](QVArmatureInfo& i) { i.animations["aim"].events[4] = "g"; }},
    };
    for (const Case& c : cases) {
        QVArmatureInfo other = make();
        c.change(other);
        // Compared both ways round, because an ordering must change sign when its arguments are
        // swapped. If both directions gave the same sign, a sorted container keyed by infos would
        // misplace its entries.
        const int ab = QVArmatureInfo::compare(base, other), ba = QVArmatureInfo::compare(other, base);
        EXPECT_NE(ab, 0) << c.what;
        EXPECT_EQ(ab, -ba) << c.what;
        // The result is exactly -1 or 1 and not some other signed number, so callers may test for
        // those values.
        EXPECT_TRUE(ab == -1 || ab == 1) << c.what;
    }
}

TEST(ArmatureRegistry, EqualInfosShareOneNameAndDocument) {
    addRecords();
    QVArmatureInfo a("share");
    a.addAnimationWithFrameCount("go", std::vector<std::string>{"a.png1", "b.png1"}, 8);
    QVArmatureInfo b = a;
    // The loop flag is not part of the comparison, so b is the same info as a for the registry,
    // while the event added to c makes it a different one.
    b.setLoop("go", false);
    QVArmatureInfo c = a;
    c.addFrameEventByFrameIndex("go", "e", 1);
    // Keeps addresses, not copies. Equal addresses below prove that b received the stored entry
    // and not a second conversion with the same text.
    const std::string* name = &QVArmature::getGeneratedName(a);
    const std::string* data = &QVArmature::getGeneratedData(a);  // converted with a's flag
    EXPECT_EQ(&QVArmature::getGeneratedName(b), name);
    EXPECT_EQ(&QVArmature::getGeneratedData(b), data);
    // The document keeps the flag of whichever equal info was converted first. b asked for no
    // looping and still gets this text, so the "lp" value here does not speak for each info that
    // shares it.
    EXPECT_NE(data->find("\"lp\": true"), std::string::npos);
    EXPECT_NE(QVArmature::getGeneratedName(a), QVArmature::getGeneratedName(c));
}

// Run in a fresh process: converts two distinct infos (and the first again)
// and exits 0 when they got the first two generated names.
void convertTwoInfosAndExit() {
    // The fresh process has no picture records, so they are added before the first conversion.
    addRecords();
    QVArmatureInfo first("one");
    QVArmatureInfo second("two");
    first.addAnimationWithFrameCount("go", std::vector<std::string>{"a.png1"}, 1);
    second.addAnimationWithFrameCount("go", std::vector<std::string>{"a.png1"}, 1);
    QVArmature::addInfo(first);
    QVArmature::addInfo(second);
    // Adding an equal info again must reuse its entry and not take a third name.
    QVArmature::addInfo(first);
    const bool ok = QVArmature::getGeneratedName(first) == "__001_qv_armatureinfo" &&
                    QVArmature::getGeneratedName(second) == "__002_qv_armatureinfo" &&
                    hx::ArmatureDataManager::instance().isLoaded("__001_qv_armatureinfo") &&
                    hx::ArmatureDataManager::instance().isLoaded("__002_qv_armatureinfo");
    // The exit code is how the result reaches the parent test, because an expectation failing in
    // this process would not be counted there. It also ends the process before the rest of the
    // program can run.
    std::exit(ok ? 0 : 1);
}

TEST(ArmatureRegistry, FirstAndSecondNamesOfAProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-runs the program: no info converted yet
    EXPECT_EXIT(convertTwoInfosAndExit(), ::testing::ExitedWithCode(0), "");
}

TEST(ArmatureDocument, ExactTextOfASmallInfo) {
    addRecords();
    // The third picture comes from a different sheet, so the document has to list two sheet files
    // and give each texture its own.
    qv_gateAddPlistRecordOfPng1("r.png1", "other.plist");
    qv_gateAddSizeRecordOfPng1("r.png1", {64, 32});
    QVArmatureInfo info("hero");
    // The pictures are given as q, p but the document lists them as p, q, so the first key frame
    // has display 1. With two pictures over 4 frames, p starts at frame 2 and has display 0.
    info.addAnimationWithFrameCount("go", std::vector<std::string>{"q.png1", "p.png1"}, 4);
    // Frame 1 has no key frame of its own, so the event adds one. It repeats display 1, the
    // picture already showing, and carries the "evt" key that the other frames lack.
    info.addFrameEventByFrameIndex("go", "hit", 1);
    // Added second but sorted first: "at" comes before "go" in the document and gets Layer0.
    // Layers are numbered by animation name, one for each animation.
    info.addAnimationWithFrameCount("at", std::vector<std::string>{"r.png1"}, 2);
    info.setLoop("at", false);
    // The text is compared character by character, so indentation, key order and number format are
    // part of the expectation. A change to the writer that keeps the meaning but alters the layout
    // fails here and needs this text updated.
    const std::string expected = R"({
  "content_scale": 1,
  "armature_data": [
    {
      "strVersion": "1.5.0.0",
      "version": 1.5,
      "name": "hero",
      "bone_data": [
        {
          "name": "Layer0",
          "parent": "",
          "dI": 0,
          "x": 0,
          "y": 0,
          "z": 0,
          "cX": 1,
          "cY": 1,
          "kX": 0,
          "kY": 0,
          "arrow_x": 0,
          "arrow_y": 0,
          "effectbyskeleton": false,
          "display_data": [
            {
              "name": "r.png1",
              "displayType": 0,
              "skin_data": [
                {
                  "x": 0,
                  "y": 0,
                  "cX": 1,
                  "cY": 1,
                  "kX": 0,
                  "kY": 0
                }
              ]
            }
          ]
        },
        {
          "name": "Layer1",
          "parent": "",
          "dI": 1,
          "x": 0,
          "y": 0,
          "z": 1,
          "cX": 1,
          "cY": 1,
          "kX": 0,
          "kY": 0,
          "arrow_x": 0,
          "arrow_y": 0,
          "effectbyskeleton": false,
          "display_data": [
            {
              "name": "p.png1",
              "displayType": 0,
              "skin_data": [
                {
                  "x": 0,
                  "y": 0,
                  "cX": 1,
                  "cY": 1,
                  "kX": 0,
                  "kY": 0
                }
              ]
            },
            {
              "name": "q.png1",
              "displayType": 0,
              "skin_data": [
                {
                  "x": 0,
                  "y": 0,
                  "cX": 1,
                  "cY": 1,
                  "kX": 0,
                  "kY": 0
                }
              ]
            }
          ]
        }
      ]
    }
  ],
  "animation_data": [
    {
      "name": "hero",
      "mov_data": [
        {
          "name": "at",
          "dr": 2,
          "lp": false,
          "to": 0,
          "drTW": 0,
          "twE": 0,
          "sc": 1,
          "mov_bone_data": [
            {
              "name": "Layer0",
              "dl": 0,
              "frame_data": [
                {
                  "dI": 0,
                  "x": 0,
                  "y": 0,
                  "z": 0,
                  "cX": 1,
                  "cY": 1,
                  "kX": 0,
                  "kY": 0,
                  "fi": 0,
                  "twE": 0,
                  "tweenFrame": true
                }
              ]
            }
          ]
        },
        {
          "name": "go",
          "dr": 4,
          "lp": true,
          "to": 0,
          "drTW": 0,
          "twE": 0,
          "sc": 1,
          "mov_bone_data": [
            {
              "name": "Layer1",
              "dl": 0,
              "frame_data": [
                {
                  "dI": 1,
                  "x": 0,
                  "y": 0,
                  "z": 0,
                  "cX": 1,
                  "cY": 1,
                  "kX": 0,
                  "kY": 0,
                  "fi": 0,
                  "twE": 0,
                  "tweenFrame": true
                },
                {
                  "dI": 1,
                  "x": 0,
                  "y": 0,
                  "z": 0,
                  "cX": 1,
                  "cY": 1,
                  "kX": 0,
                  "kY": 0,
                  "fi": 1,
                  "twE": 0,
                  "tweenFrame": true,
                  "evt": "hit"
                },
                {
                  "dI": 0,
                  "x": 0,
                  "y": 0,
                  "z": 0,
                  "cX": 1,
                  "cY": 1,
                  "kX": 0,
                  "kY": 0,
                  "fi": 2,
                  "twE": 0,
                  "tweenFrame": true
                }
              ]
            }
          ]
        }
      ]
    }
  ],
  "texture_data": [
    {
      "name": "p.png1",
      "width": 10,
      "height": 20,
      "pX": 0.5,
      "pY": 0.5,
      "plistFile": "arm.plist"
    },
    {
      "name": "q.png1",
      "width": 10,
      "height": 20,
      "pX": 0.5,
      "pY": 0.5,
      "plistFile": "arm.plist"
    },
    {
      "name": "r.png1",
      "width": 64,
      "height": 32,
      "pX": 0.5,
      "pY": 0.5,
      "plistFile": "other.plist"
    }
  ],
  "config_file_path": [
    "arm.plist",
    "other.plist"
  ],
  "config_png_path": [
    "p.png1",
    "q.png1",
    "r.png1"
  ]
})";
    EXPECT_EQ(QVArmature::buildJson(info), expected);
    hx::ArmatureDocument doc;
    // Receives the parser's message, which is printed when the document is refused.
    std::string error;
    EXPECT_TRUE(hx::parseArmatureDocument(expected, doc, &error)) << error;  // the engine takes it
}

TEST(ArmatureNode, CreateArmuatuePlaysTheFirstAnimation) {
    // There is no harness in this test, so the director is reset to keep settings of earlier tests
    // out of the position check below.
    hx::Director::instance().reset();
    addRecords();
    QVArmatureInfo info("walker");
    // "walk" is added first and "blink" second, the opposite of their name order, so the checks
    // below can tell which order decides.
    info.addAnimationWithFrameCount("walk", std::vector<std::string>{"a.png1", "b.png1"}, 10);
    info.addAnimationWithFrameCount("blink", std::vector<std::string>{"c.png1", "d.png1"}, 4);
    info.setLoop("blink", false);
    QVArmature* a = info.createArmuatue();
    ASSERT_NE(a, nullptr);
    // A new armature is placed in the middle of the visible area without being asked to.
    EXPECT_EQ(a->getPosition(), qv_vsAt(0.5f, 0.5f));
    // One bone for each animation, as in the document above, and not one for each of the four
    // pictures.
    EXPECT_EQ(a->getBoneCount(), 2u);
    EXPECT_EQ(a->getAnimation()->getMovementNames(), (std::vector<std::string>{"blink", "walk"}));
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "blink");  // index 0: name order
    // The flag set on the info has travelled through the document into the movement the engine
    // plays.
    EXPECT_FALSE(a->getAnimation()->getCurrentMovement()->loop);
    // play() counts in name order, so 1 is "walk". The index stored with an animation counts the
    // order of adding, and there "walk" is 0, so the two numbers must not be mixed.
    a->play(1);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "walk");
    EXPECT_EQ(a->getAnimation()->getCurrentMovement()->duration, 10);
    EXPECT_EQ(a->debugHint().get(), nullptr);

    // Made with new because a failing initQV is the point here: the object stays alive after the
    // failure and remains the caller's to release, which the autorelease below takes care of.
    auto* unknown = new QVArmature();
    EXPECT_FALSE(unknown->initQV("nobody"));  // stays an empty armature
    unknown->autorelease();
}
