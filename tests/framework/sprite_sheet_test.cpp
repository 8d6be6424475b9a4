// The sprite-sheet reader: the two frames of every sheet frame, the picture
// records, parse / compile once, purge, failures, and the start-up walk of the
// resource list. Fixture sheets are written into a temporary search path.

#include <gtest/gtest.h>

#include <filesystem>  // Required for: sub-folders, removing a texture
#include <vector>      // Required for: pixels

#include "engine/director.h"       // Required for: screens on the stack
#include "engine/file_utils.h"     // Required for: the search path of the fixtures
#include "engine/harness.h"        // Required for: frames of screens
#include "engine/sprite.h"         // Required for: pictures on screens
#include "engine/image.h"          // Required for: fixture textures
#include "engine/plist.h"          // Required for: fixture sheets
#include "engine/texture_cache.h"  // Required for: frames and textures
#include "engine_test_support.h"   // Required for: enginetest::TempDir
#include "qvcore/files.h"          // Required for: the resource list
#include "qvcore/log.h"            // Required for: capturing message boxes
#include "qvcore/text.h"           // Required for: qv_utf8ToGbk
#include "qvframework/resource_files.h"
#include "qvframework/scene_stack.h"
#include "qvframework/sprite_sheet.h"

namespace {

// In C++20 a u8 literal is made of char8_t and does not convert to std::string. The cast keeps the
// UTF-8 bytes as they are, whatever the compiler's own character set.
std::string u8s(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// One entry of a sheet's "frames" dictionary in the string notation, where rectangle, offset and
// source size are each one string in braces. Format 0 uses separate numeric keys instead and is
// written by hand in its test.
hx::ValueMap frame12(const char* rect, const char* offset, const char* source, bool rotated = false) {
    return {{"frame", rect}, {"offset", offset}, {"sourceSize", source}, {"rotated", rotated}};
}

// Gives each test an empty search path of its own and puts the global caches back afterwards. The
// picture records are not undone: they outlive a purge and the first registration wins, so a new
// test needs sheet and picture names that no other test uses.
class SpriteSheet : public ::testing::Test {
protected:
    // File names are appended straight to dir.path(), so the path has to end in a separator.
    enginetest::TempDir dir;
    std::vector<std::string> savedPaths;
    std::vector<std::pair<std::string, std::string>> boxes;  // UTF-8 title, text

    void SetUp() override {
        savedPaths = hx::FileUtils::instance().searchPaths();
        // The temporary folder becomes the sole search path, so a name such as "ui.plist" can
        // resolve to nothing but a fixture.
        hx::FileUtils::instance().setSearchPaths({dir.path()});
        // The sink captures this, so it has to be taken out in TearDown before the fixture is
        // destroyed.
        qv_osSetMsgBoxSink([this](const std::wstring& title, const std::wstring& text) {
            boxes.emplace_back(qv_wcharToUtf8(title), qv_wcharToUtf8(text));
        });
    }
    void TearDown() override {
        qv_osSetMsgBoxSink({});
        // Undoes qv_fileInstallEngineBackend, as the next line undoes qv_gateInstallSheetLoader.
        // Both are global and would otherwise reach into later tests.
        qv_fileSetBackend({});
        hx::SpriteFrameCache::instance().setSheetLoader({});
        hx::AutoreleasePool::current().drain();  // what the test made, as at the end of a frame
        qv_gatePurgeCachedData();  // the next test compiles its sheets afresh (their names repeat in a repeated run)
        hx::SpriteFrameCache::instance().removeSpriteFrames();
        hx::TextureCache::instance().removeAllTextures();
        hx::FileUtils::instance().setSearchPaths(savedPaths);
    }
    // Writes an opaque white picture. The default 128x64 leaves room for the rectangles the tests
    // use, the rotated one at x = 100 included. A failed ASSERT in this helper, or in writeSheet,
    // leaves the helper alone; the calling test goes on.
    void writePicture(const std::string& name, int w = 128, int h = 64) {
        std::filesystem::create_directories(std::filesystem::path(dir.path() + name).parent_path());
        std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 255);
        hx::Image image;
        ASSERT_TRUE(image.loadFromRGBA(px.data(), w, h));
        ASSERT_TRUE(image.saveToFile(dir.path() + name, false));
    }
    // Writes a sheet with its "frames" and "metadata" parts. The folder is created first, because
    // some sheets lie in sub-folders.
    void writeSheet(const std::string& name, const hx::ValueMap& frames, int format = 2, const char* texture = nullptr) {
        std::filesystem::create_directories(std::filesystem::path(dir.path() + name).parent_path());
        hx::ValueMap meta{{"format", format}};
        // Without this key the reader takes the picture named after the sheet: ui.plist goes with
        // ui.png.
        if (texture) meta["textureFileName"] = texture;
        ASSERT_TRUE(hx::Plist::writeFile({{"frames", frames}, {"metadata", meta}}, dir.path() + name));
    }
    // A plain lookup that compiles nothing, so null means that no frame of that name is registered
    // at the moment.
    static hx::SpriteFrame* frame(const std::string& name) {
        return hx::SpriteFrameCache::instance().getSpriteFrameByName(name);
    }
    // The texture cache is keyed by the full path, so the bare file name would not be found. The
    // lookup itself loads nothing, which lets tests ask without changing the answer.
    bool textureLoaded(const std::string& name) const {
        return hx::TextureCache::instance().getTextureForKey(dir.path() + name) != nullptr;
    }
};

TEST_F(SpriteSheet, FormatTwoFrameGivesBothFramesAndTheLayoutRecords) {
    writePicture("ui.png");
    writeSheet("ui.plist", {{"btn.png", frame12("{{0,0},{100,50}}", "{10,-20}", "{1280,720}")}});
    ASSERT_TRUE(qv_gateCompilePlist("ui.plist"));

    // Each sheet entry N yields two frames: N keeps the offset and the untrimmed size, N1 is the
    // trimmed image by itself.
    hx::SpriteFrame* n = frame("btn.png");
    hx::SpriteFrame* n1 = frame("btn.png1");
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n1, nullptr);
    EXPECT_EQ(n->getRect(), (hx::Rect{0, 0, 100, 50}));
    EXPECT_EQ(n->getOffset(), (hx::Vec2{10, -20}));
    EXPECT_EQ(n->getOriginalSize(), (hx::Size{1280, 720}));
    EXPECT_EQ(n1->getRect(), (hx::Rect{0, 0, 100, 50}));
    EXPECT_EQ(n1->getOffset(), (hx::Vec2{0, 0}));
    EXPECT_EQ(n1->getOriginalSize(), (hx::Size{100, 50})) << "just the trimmed image";
    EXPECT_EQ(n1->getTexture(), n->getTexture());

    EXPECT_EQ(qv_gateGetSizeOfPng1("btn.png"), (hx::Size{1280, 720}));
    EXPECT_EQ(qv_gateGetSizeOfPng1("btn.png1"), (hx::Size{100, 50}));
    // The place of N is the centre of its original size, 1280/2 and 720/2. N1 adds the offset to
    // that: 640 + 10 and 360 - 20 give (650, 340).
    EXPECT_EQ(qv_positionOfPng1InPack("btn.png"), (hx::Vec2{640, 360}));
    EXPECT_EQ(qv_positionOfPng1InPack("btn.png1"), (hx::Vec2{650, 340}));
    EXPECT_EQ(qv_gateGetPlistForPng1("btn.png"), "ui.plist");
    EXPECT_EQ(qv_gateGetPlistForPng1("btn.png1"), "ui.plist");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SpriteSheet, EveryFormatAndTheRotatedFrame) {
    writePicture("fmt.png");
    writeSheet(
        "fmt0.plist",
        {{"f0.png",
          hx::ValueMap{
              {"x", 2}, {"y", 4}, {"width", 10}, {"height", 6}, {"offsetX", 1.5}, {"offsetY", -1}, {"originalWidth", -20}, {"originalHeight", 8}}}},
        0, "fmt.png");
    // Rotated is set here on purpose, to show that format 1 ignores it.
    writeSheet("fmt1.plist", {{"f1.png", frame12("{{0,0},{8,4}}", "{1,2}", "{10,10}", true)}}, 1, "fmt.png");
    // A rotated 40x20 picture covers 20x40 on the sheet, so it spans x 100 to 120 and still fits
    // the 128 pixels.
    writeSheet("fmt2.plist", {{"f2.png", frame12("{{100,0},{40,20}}", "{0,0}", "{40,20}", true)}}, 2, "fmt.png");
    writeSheet("fmt3.plist", {{"f3.png", frame12("{{0,0},{8,4}}", "{0,0}", "{8,4}")}}, 3, "fmt.png");
    // The format 3 sheet must report success too, although it adds no frames.
    for (const char* plist : {"fmt0.plist", "fmt1.plist", "fmt2.plist", "fmt3.plist"})
        EXPECT_TRUE(qv_gateCompilePlist(plist)) << plist;

    ASSERT_NE(frame("f0.png"), nullptr);
    EXPECT_EQ(frame("f0.png")->getRect(), (hx::Rect{2, 4, 10, 6}));
    EXPECT_EQ(qv_gateGetSizeOfPng1("f0.png"), (hx::Size{20, 8})) << "absolute values of the original size";
    // Half of the absolute original size plus the offset: 20/2 + 1.5 = 11.5 and 8/2 - 1 = 3.
    EXPECT_EQ(qv_positionOfPng1InPack("f0.png1"), (hx::Vec2{11.5f, 3}));
    ASSERT_NE(frame("f1.png"), nullptr);
    EXPECT_FALSE(frame("f1.png")->isRotated()) << "format 1 is never rotated";
    ASSERT_NE(frame("f2.png1"), nullptr);
    EXPECT_TRUE(frame("f2.png")->isRotated());
    EXPECT_TRUE(frame("f2.png1")->isRotated());
    EXPECT_EQ(frame("f2.png1")->getRect(), (hx::Rect{100, 0, 40, 20})) << "upright size; the stored rectangle is 20 wide";
    EXPECT_EQ(frame("f3.png"), nullptr) << "other formats are skipped";
    EXPECT_EQ(qv_gateGetPlistForPng1("f3.png"), "fmt3.plist") << "the plist record comes first";
    // With a position record this would be (4, 2), half of 8x4. The zero shows that the entry was
    // skipped before its position was recorded.
    EXPECT_EQ(qv_positionOfPng1InPack("f3.png1"), (hx::Vec2{0, 0}));
}

TEST_F(SpriteSheet, ParsingRecordsWithoutTextureOrFrames) {
    writePicture("parse.png");
    writeSheet("parse.plist", {{"p.png", frame12("{{0,0},{4,4}}", "{1,1}", "{8,8}")}});
    // Parsing alone fills the size, position and plist records. The next three checks separate
    // that from compiling, which adds frames and the texture.
    qv_gateParsePlist("parse.plist");
    EXPECT_EQ(qv_gateGetSizeOfPng1("p.png1"), (hx::Size{4, 4}));
    EXPECT_EQ(frame("p.png"), nullptr);
    EXPECT_FALSE(textureLoaded("parse.png"));
    std::filesystem::remove(dir.path() + "parse.plist");
    qv_gateParsePlist("parse.plist");  // parsed once: the missing file is not read again
    writeSheet("parse.plist", {{"p.png", frame12("{{0,0},{4,4}}", "{1,1}", "{8,8}")}});
    // The caller names just a picture. The plist record made by the parse leads from "p.png1" to
    // parse.plist, and that sheet is compiled.
    qv_gateCompilePlistForPng1("p.png1");
    EXPECT_NE(frame("p.png1"), nullptr) << "compiled on first use";
}

TEST_F(SpriteSheet, CompilesOnceUntilPurged) {
    writePicture("once.png");
    writeSheet("once.plist", {{"o.png", frame12("{{0,0},{4,4}}", "{0,0}", "{4,4}")}});
    ASSERT_TRUE(qv_gateCompilePlist("once.plist"));
    ASSERT_TRUE(textureLoaded("once.png"));
    // Taking the texture out by hand leaves a trace: if the second compile loaded anything,
    // once.png would be back in the cache.
    hx::TextureCache::instance().removeTextureForKey(dir.path() + "once.png");
    // ignored.png does not exist, so the success also shows that the texture argument is not
    // looked at once a sheet is compiled.
    EXPECT_TRUE(qv_gateCompilePlist("once.plist", "ignored.png"));
    EXPECT_FALSE(textureLoaded("once.png")) << "the second compile loads nothing";

    // Objects waiting in the pool still hold references, and a purge keeps what is in use. Without
    // the drain the sheet could survive.
    hx::AutoreleasePool::current().drain();  // a purge runs at the start of a frame
    qv_gatePurgeCachedData();
    EXPECT_EQ(frame("o.png"), nullptr);
    EXPECT_EQ(qv_gateGetSizeOfPng1("o.png"), (hx::Size{4, 4})) << "records stay";
    EXPECT_TRUE(qv_gateCompilePlist("once.plist"));
    EXPECT_TRUE(textureLoaded("once.png")) << "loaded again after the purge";
    EXPECT_NE(frame("o.png1"), nullptr);
}

TEST_F(SpriteSheet, FirstRegistrationWins) {
    writePicture("first.png");
    writePicture("second.png");
    writeSheet("first.plist", {{"dup.png", frame12("{{0,0},{10,10}}", "{1,1}", "{20,20}")}});
    writeSheet("second.plist", {{"dup.png", frame12("{{4,4},{30,30}}", "{5,5}", "{60,60}")}});
    ASSERT_TRUE(qv_gateCompilePlist("first.plist"));
    ASSERT_TRUE(qv_gateCompilePlist("second.plist"));
    EXPECT_EQ(qv_gateGetPlistForPng1("dup.png"), "first.plist");
    EXPECT_EQ(qv_gateGetSizeOfPng1("dup.png"), (hx::Size{20, 20}));
    // 20/2 + 1 = 11, from the first sheet. The second would have given 60/2 + 5 = 35.
    EXPECT_EQ(qv_positionOfPng1InPack("dup.png1"), (hx::Vec2{11, 11}));
    EXPECT_EQ(frame("dup.png")->getRect(), (hx::Rect{0, 0, 10, 10})) << "existing frames are kept";

    // Records added directly obey the same rule as those from a sheet: an existing entry is not
    // overwritten.
    qv_gateAddSizeRecordOfPng1("dup.png", {1, 1});
    qv_gateAddPositionRecordOfPng1("dup.png", {1, 1});
    qv_gateAddPlistRecordOfPng1("dup.png", "other.plist");
    EXPECT_EQ(qv_gateGetSizeOfPng1("dup.png"), (hx::Size{20, 20}));
    EXPECT_EQ(qv_positionOfPng1InPack("dup.png"), (hx::Vec2{10, 10}));
    EXPECT_EQ(qv_gateGetPlistForPng1("dup.png"), "first.plist");
}

TEST_F(SpriteSheet, UnknownPicturesFallBack) {
    EXPECT_EQ(qv_positionOfPng1InPack("nobody.png1"), (hx::Vec2{0, 0}));
    EXPECT_EQ(qv_gateGetPlistForPng1("nobody.png1"), "");
    EXPECT_TRUE(boxes.empty()) << "those two are silent";
    // The size query is the one that opens a message box, so it has to come after the check that
    // the other two lookups were silent.
    EXPECT_EQ(qv_gateGetSizeOfPng1("nobody.png1"), (hx::Size{0, 0}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, u8s(u8"找不到大小"));
    EXPECT_EQ(boxes[0].second, "png1=nobody.png1");
    qv_gateCompilePlistForPng1("nobody.png1");  // the empty plist name: nothing is loaded
    EXPECT_EQ(hx::TextureCache::instance().count(), 0u);
}

// One sheet is completed in stages: first no frames, then frames without a picture, then both. A
// failure at one stage must not be remembered, or the later stages could not succeed.
TEST_F(SpriteSheet, FailedSheetsAreReadAgain) {
    ASSERT_TRUE(hx::Plist::writeFile({{"metadata", hx::ValueMap{{"format", 2}}}}, dir.path() + "late.plist"));
    qv_gateParsePlist("late.plist");
    EXPECT_FALSE(qv_gateCompilePlist("late.plist")) << "no frames key";
    writeSheet("late.plist", {{"late.png", frame12("{{0,0},{4,4}}", "{0,0}", "{4,4}")}});
    EXPECT_FALSE(qv_gateCompilePlist("late.plist")) << "no texture yet";
    EXPECT_EQ(qv_gateGetSizeOfPng1("late.png"), (hx::Size{4, 4})) << "parsed now";
    // The picture was the last missing piece, so the same call now succeeds with no reset in
    // between.
    writePicture("late.png");
    EXPECT_TRUE(qv_gateCompilePlist("late.plist"));
    EXPECT_NE(frame("late.png1"), nullptr);
    EXPECT_FALSE(qv_gateCompilePlist("noext")) << "no '.' in the name: no texture";
}

TEST_F(SpriteSheet, TextureChoice) {
    writePicture("sub/atlas.png");
    writePicture("abs.png");
    // There is no sub/named.png, so this sheet can compile only through textureFileName, joined to
    // the sheet's own folder as sub/atlas.png.
    writeSheet("sub/named.plist", {{"named.png", frame12("{{0,0},{4,4}}", "{0,0}", "{4,4}")}}, 2, "atlas.png");
    // The picture does exist at that absolute path, so the failure below comes from the refusal
    // and not from a missing file.
    writeSheet("sub/abs.plist", {{"abs.png", frame12("{{0,0},{4,4}}", "{0,0}", "{4,4}")}}, 2, (dir.path() + "abs.png").c_str());
    EXPECT_TRUE(qv_gateCompilePlist("sub/named.plist")) << "textureFileName, beside the plist";
    EXPECT_TRUE(textureLoaded("sub/atlas.png"));
    EXPECT_FALSE(qv_gateCompilePlist("sub/abs.plist")) << "an absolute texture name is refused";
    EXPECT_FALSE(textureLoaded("abs.png"));
}

TEST_F(SpriteSheet, GbkPictureNamesAndUtf8Frames) {
    writePicture("cn.png");
    // The key in the plist is UTF-8. The reader keeps it so for the frame names and converts it to
    // GBK for its records, so the two lookups below need different spellings.
    writeSheet("cn.plist", {{u8s(u8"测.png"), frame12("{{0,0},{4,4}}", "{0,0}", "{4,4}")}});
    ASSERT_TRUE(qv_gateCompilePlist("cn.plist"));
    EXPECT_NE(frame(u8s(u8"测.png1")), nullptr) << "the engine keeps UTF-8 names";
    EXPECT_EQ(qv_gateGetPlistForPng1(qv_utf8ToGbk(u8s(u8"测.png1"))), "cn.plist") << "records are GBK";
}

TEST_F(SpriteSheet, EngineRequestsGoThroughTheReader) {
    writePicture("eng.png");
    writeSheet("eng.plist", {{"eng.png", frame12("{{0,0},{4,4}}", "{2,2}", "{8,8}")}});
    // From here on, sheets requested from the engine's own frame cache are handed to this reader,
    // which also makes the N1 frames and the records.
    qv_gateInstallSheetLoader();
    ASSERT_TRUE(hx::SpriteFrameCache::instance().addSpriteFramesWithFile("eng.plist"));
    EXPECT_NE(frame("eng.png1"), nullptr) << "the built-in reader knows no N1 frames";
    // 8/2 + 2 = 6 on both axes.
    EXPECT_EQ(qv_positionOfPng1InPack("eng.png1"), (hx::Vec2{6, 6}));
    EXPECT_FALSE(hx::SpriteFrameCache::instance().addSpriteFramesWithFile("none.plist"));
}

TEST_F(SpriteSheet, StartUpRegistersTheResourceList) {
    writePicture("reg.png");
    writeSheet("reg.plist", {{"reg-a.png", frame12("{{0,0},{4,4}}", "{0,0}", "{4,4}")}});
    // A plist without frames, with an upper-case extension. It stands before the loose pictures in
    // the list, so the walk has to get past it to register them.
    ASSERT_TRUE(hx::Plist::writeFile({{"maxParticles", 5}}, dir.path() + "spark.PLIST"));
    // Besides the sheet, the list has loose pictures with either case of extension, a "._" name
    // and an .ini file. The last two must leave no record.
    const std::string list = "reg.plist\nspark.PLIST\nloose.png\nLOUD.PNG\nart/._loose.png\nqv.ini\n";
    ASSERT_TRUE(hx::FileUtils::writeStringToFile(qv_filePackResourceList(list), dir.path() + "qvfiles.dat"));
    // The backend goes in before the walk, so that the packed list is read through the engine's
    // search path, which is the temporary folder.
    qv_fileInstallEngineBackend();
    qv_gateRegisterResourceSheets();

    EXPECT_EQ(qv_gateGetPlistForPng1("reg-a.png1"), "reg.plist");
    EXPECT_EQ(qv_gateGetSizeOfPng1("reg-a.png"), (hx::Size{4, 4}));
    EXPECT_EQ(frame("reg-a.png"), nullptr) << "parsed, not compiled";
    EXPECT_FALSE(textureLoaded("reg.png"));
    EXPECT_EQ(qv_gateGetPlistForPng1("loose.png"), QV_GATE_LOOSE_FILE);
    EXPECT_EQ(qv_gateGetPlistForPng1("LOUD.PNG"), QV_GATE_LOOSE_FILE);
    EXPECT_EQ(qv_gateGetPlistForPng1("art/._loose.png"), "");
    EXPECT_EQ(qv_gateGetPlistForPng1("qv.ini"), "");

    // The record of a loose picture holds the marker in place of a plist name, so there is no
    // sheet to compile. The count of zero also confirms that the walk loaded no texture.
    qv_gateCompilePlistForPng1("loose.png");
    EXPECT_EQ(hx::TextureCache::instance().count(), 0u) << "a loose file compiles no sheet";
    qv_gateCompilePlistForPng1("reg-a.png1");
    EXPECT_NE(frame("reg-a.png1"), nullptr);
}

// Screens that show sheets: when one screen replaces another, the sheets only
// the old one used are purged once the new one is fully on screen; a sheet
// both show is kept as it is (not reloaded, every frame still registered); a
// screen left on the stack keeps its sheets; a purged sheet reloads on use.
class SheetsOfScreens : public SpriteSheet {
protected:
    // Built before SetUp and destroyed after TearDown, but before the temporary folder of the base
    // class.
    hx::Harness h;

    void SetUp() override {
        // GoogleTest calls just the overriding SetUp, so the base has to be called here, and
        // first: the sheets below are written into its folder.
        SpriteSheet::SetUp();
        ASSERT_TRUE(h.ok());
        // Each sheet has two pictures, side by side in an 8x8 texture. Screens show "-a"; "-b"
        // stays unshown, to tell whether a sheet is kept whole or just the frames in use.
        for (const char* sheet : {"scr-menu", "scr-shared", "scr-level", "scr-shop"}) {
            writePicture(std::string(sheet) + ".png", 8, 8);
            writeSheet(std::string(sheet) + ".plist",
                       {{std::string(sheet) + "-a.png", frame12("{{0,0},{4,4}}", "{0,0}", "{4,4}")},
                        {std::string(sheet) + "-b.png", frame12("{{4,0},{4,4}}", "{0,0}", "{4,4}")}});
        }
    }
    void TearDown() override {
        hx::Director::instance().reset();  // the scenes go before the caches are emptied
        SpriteSheet::TearDown();
    }
    // A screen showing the first picture of each sheet.
    static QVScene* screen(const char* name, std::initializer_list<const char*> sheets) {
        QVScene* s = QVScene::create();
        s->setSceneName(name);
        for (const char* sheet : sheets) {
            // Compiled before the sprite is made, because the sprite looks its frame up by name.
            qv_gateCompilePlist(std::string(sheet) + ".plist");
            s->addChild(hx::Sprite::createWithSpriteFrameName(std::string(sheet) + "-a.png"));
        }
        return s;
    }
    // Null once the frame is purged. Comparing the returned pointers tells a texture that was kept
    // from one that was loaded again.
    static hx::Texture2D* shownTexture(const std::string& picture) {
        hx::SpriteFrame* f = frame(picture);
        return f ? f->getTexture() : nullptr;
    }
};

TEST_F(SheetsOfScreens, LeavingAScreenPurgesTheSheetsOnlyItUsed) {
    hx::Director::instance().runWithScene(screen("Menu", {"scr-menu", "scr-shared"}));
    h.step(2);
    // Remembered for comparison after the change of screens; both screens show this sheet, so it
    // is in use throughout.
    hx::Texture2D* shared = shownTexture("scr-shared-a.png");
    ASSERT_NE(shared, nullptr);

    qv_sceneReplaceSlideInLeft(screen("Level", {"scr-shared", "scr-level"}), false, 0.25f);
    // Five frames end inside the 0.25 second slide, while both screens are alive. The thirty that
    // follow run past its end.
    h.step(5);
    EXPECT_TRUE(textureLoaded("scr-menu.png")) << "the leaving screen is still on screen";
    h.step(30);
    EXPECT_FALSE(textureLoaded("scr-menu.png")) << "purged once the transition is over";
    EXPECT_EQ(frame("scr-menu-a.png"), nullptr);
    EXPECT_EQ(qv_gateGetPlistForPng1("scr-menu-a.png1"), "scr-menu.plist") << "records stay";
    EXPECT_EQ(shownTexture("scr-shared-a.png"), shared) << "the shared sheet is kept, not reloaded";
    EXPECT_NE(frame("scr-shared-b.png"), nullptr) << "with the frames not shown yet";

    // A push leaves Level on the stack, unlike the replacement above. Shop does not use scr-level,
    // so only the covered screen can be keeping it.
    qv_scenePush(screen("Shop", {"scr-shop"}));
    h.step(3);
    EXPECT_TRUE(textureLoaded("scr-level.png")) << "the screen below holds its sheets";

    // The surviving plist record is what makes this work: it still leads from the picture to
    // scr-menu.plist, and the whole sheet is compiled again.
    qv_gateCompilePlistForPng1("scr-menu-b.png");
    EXPECT_TRUE(textureLoaded("scr-menu.png")) << "a purged sheet reloads on use";
    EXPECT_NE(frame("scr-menu-b.png1"), nullptr);
}

// The marker is stored as GBK bytes, like the records it is compared with. Converting the readable
// UTF-8 text checks those bytes; no fixture is needed.
TEST(SpriteSheetTexts, LooseFileMarker) {
    EXPECT_STREQ(QV_GATE_LOOSE_FILE, qv_utf8ToGbk(u8s(u8"物理文件（无对应plist）")).c_str());
}

}  // namespace
