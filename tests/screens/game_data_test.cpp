// The saved game state (state/game_data.h): record layout, defaults, loading
// and the save coalesced to one write per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/user_default.h"
#include "engine_test_support.h"
#include "faulty_vfs.h"
#include "qvcore/encoding.h"
#include "qvcore/files.h"
#include "qvcore/ini.h"
#include "qvcore/log.h"
#include "qvcore/text.h"
#include "test_files.h"
#include "state/game_data.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the value least significant byte first, whatever the byte order of the machine:
// 0x01020304 becomes 04 03 02 01. The cast to unsigned makes the shifts well defined for negative
// values, so -1 becomes four ff bytes. Nothing checks the range, so `at` + 3 must lie inside the
// buffer.
void putInt(Bytes& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

// Copies no terminator; the text ends properly only because the buffer was filled with zeros.
void putText(Bytes& b, size_t at, const std::string& s) { std::memcpy(b.data() + at, s.data(), s.size()); }

// The record a first launch must produce with the tuning below, built byte by
// byte from the documented offsets.
Bytes expectedDefaults() {
    // The offsets follow from the field sizes: 225 scores of 4 bytes from 20 end at 920, and 225
    // star counts from there end at 1820. The product ids start at 1837 and the prices at 2637,
    // eight slots of 100 bytes each. Whatever is not written below must be zero in the record.
    Bytes b(3444, 0);
    b[0] = 1;
    b[1] = 1;
    // 500 coins, 30 gems and 5 hearts are the values in the tuning text that SetUp serves.
    putInt(b, 8, 500);
    putInt(b, 12, 30);
    putInt(b, 16, 5);
    // Starts at level 1, because level 0 keeps its 0 and is open from the first launch.
    for (int lv = 1; lv < 225; ++lv) putInt(b, 920 + 4 * lv, -1);
    const char* prices[] = {"$0.99", "$4.99", "$9.99", "$19.99", "$0.99", "$4.99", "$9.99", "$19.99"};
    for (int k = 0; k < 8; ++k) {
        char id[32];
        // Slots count from 0 and ids from 1, so the last slot, 7, gets the suffix 08.
        std::snprintf(id, sizeof id, "%04d_%02d", GameData::productSeries(), k + 1);
        putText(b, 1837 + 100 * k, id);
        putText(b, 2637 + 100 * k, prices[k]);
    }
    return b;
}

// The bytes of a hex fixture: pairs of hex digits between blanks, '#' to the
// end of a line a comment. A stray character fails the test and ends the read.
Bytes hexFixture(const std::string& path) {
    std::istringstream text(testsupport::readAll(path));
    Bytes bytes;
    for (std::string line; std::getline(text, line);) {
        // Without a '#', find returns npos and substr keeps the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        for (std::string pair; words >> pair;) {
            // The casts are needed because isxdigit is undefined for negative char values. Both
            // digits are checked here, so stoi below cannot throw.
            if (pair.size() != 2 || !std::isxdigit(static_cast<unsigned char>(pair[0])) ||
                !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
                ADD_FAILURE() << path << ": not a hex byte: \"" << pair << "\"";
                return bytes;
            }
            bytes.push_back(static_cast<unsigned char>(std::stoi(pair, nullptr, 16)));
        }
    }
    return bytes;
}

// "" for equal records, else where the first difference is and how many bytes differ.
std::string firstDifference(const Bytes& got, const Bytes& want) {
    // Compares only the length both records share, so callers have to check the sizes themselves.
    size_t first = got.size(), count = 0;
    for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
        if (got[i] == want[i]) continue;
        first = std::min(first, i);
        ++count;
    }
    // Must come before the formatting: without a difference `first` is still got.size(), which is
    // outside the vector.
    if (count == 0) return "";
    char what[96];
    std::snprintf(what, sizeof what, "byte %zu is %02x, not %02x (%zu bytes differ)", first, got[first], want[first], count);
    return what;
}

// Reads the struct's memory as it stands, padding included, so comparing it with a hand-built
// record also checks the struct's size and layout.
Bytes recordBytes(const GameData* gd) {
    const auto* p = reinterpret_cast<const unsigned char*>(&gd->record());
    return Bytes(p, p + sizeof(GameRecord));
}

// A fresh store file, the tuning served from memory, a running director and
// no GameData yet.
class GameDataTest : public ::testing::Test {
protected:
    // A folder of its own for each test, so no store file carries over from one test to the next.
    enginetest::TempDir dir;
    void SetUp() override {
        // Converted to GBK because the tuning keys in GameData are GBK bytes and would not match
        // UTF-8 text.
        const std::string ini = qv_utf8ToGbk("初始金币数=500\n满心消耗钻石数=30\n满心数=5\n");
        qv_fileSetBackend(
            {.readResource = [ini](const std::string& name) { return name == QV_INI_DEFAULT_FILE ? ini : std::string(); },
             .writeFile = {}});
        qv_iniReload(QV_INI_DEFAULT_FILE);
        ASSERT_TRUE(hx::UserDefault::instance().open(dir.path() + "store.sqlite"));
        startDirector();
        // Discards an instance left from earlier, so the first getInstance in a test loads from
        // this store and this tuning.
        GameData::purgeInstance();
    }
    void TearDown() override {
        // GameData goes first, while the director and the store it works with are still there.
        GameData::purgeInstance();
        hx::Director::instance().reset();
        hx::UserDefault::instance().close();
        qv_fileSetBackend({});
        qv_iniClearCache();
    }
    // The reset drops every scheduled callback, which one test below uses to lose a pending save
    // on purpose.
    static void startDirector() {
        hx::Director::instance().reset();
        hx::Director::instance().runWithScene(hx::Scene::create());
    }
    // A save is written by a scheduled callback, so tests run a frame before they look at the
    // store.
    static void frame() { hx::Director::instance().mainLoop(1 / 60.f); }
    static std::string storedText() { return hx::UserDefault::instance().getStringForKey("data"); }
    // The store holds the record as Base64 text under "data"; this gives back the raw bytes.
    static Bytes stored() {
        const std::string text = storedText();
        const std::string raw = qv_netBase64Decode(text.data(), static_cast<int>(text.size()));
        return Bytes(raw.begin(), raw.end());
    }
    // Puts a record into the store in the form the game reads. It takes effect only when GameData
    // is purged and loaded again.
    static void store(const Bytes& record) {
        hx::UserDefault::instance().setStringForKey("data", qv_netBase64Encode(record.data(), static_cast<int>(record.size())));
    }
};

// Every field set to a value of its own, saved through the store, and the
// stored bytes compared with the record written out by hand in the fixture.
TEST_F(GameDataTest, RecordLayoutIsPinned) {
    const Bytes want = hexFixture(std::string(HEXPOP_FIXTURES_DIR) + "/screens/game_record.hex");
    // Checked first, so a damaged fixture is not mistaken for a change of the layout.
    ASSERT_EQ(want.size(), 3444u) << "the fixture holds one whole record";
    GameData* gd = GameData::getInstance();
    gd->music = 1;
    gd->sound = 0;
    // Four different bytes, so a swapped byte order would show.
    gd->runLv = 0x01020304;
    gd->coin = 1234;
    gd->gem = 56;
    gd->heart = 5;
    for (int lv = 0; lv < GAME_LEVELS; ++lv) {
        gd->lvScore[lv] = 1000 * lv + 7;
        // The first twelve levels run through 0 to 3 three times and the rest are -1, so every
        // value a star count may have is stored.
        gd->lvStar[lv] = lv < 12 ? lv % 4 : -1;
    }
    gd->heartSec = 1799;
    gd->heartTime = 1700000000;
    gd->seedAdd = 0x7F000001;
    for (int c = 0; c < GAME_CHAPTERS; ++c) gd->sunOpen[c] = c % 2;
    // Clears the default texts first, so that every byte after a new text's terminator is zero, as
    // the fixture expects.
    std::memset(gd->iapId, 0, sizeof gd->iapId);
    std::memset(gd->iapPrice, 0, sizeof gd->iapPrice);
    for (int k = 0; k < GAME_PACKS; ++k) {
        std::snprintf(gd->iapId[k], GAME_IAP_TEXT, "pack.%d", k);
        std::snprintf(gd->iapPrice[k], GAME_IAP_TEXT, "$%d.99", k);
    }
    for (int t = 0; t < GAME_TUTORIALS; ++t) gd->tutorialDone[t] = t < 3;
    GameData::save();
    frame();
    const Bytes got = stored();
    // firstDifference ignores a difference in length, so this has to hold before it is called.
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(firstDifference(got, want), "") << "the stored record differs from tests/fixtures/screens/game_record.hex";
}

TEST_F(GameDataTest, SavedBytesAreLittleEndianAtTheirOffsets) {
    GameData* gd = GameData::getInstance();
    gd->runLv = 0x01020304;
    // The last score, at 20 + 4 * 224 = 916, directly in front of the star counts at 920.
    gd->lvScore[224] = -2;
    gd->lvStar[3] = 2;
    gd->seedAdd = 0x7F000001;
    // The last byte of the last price that may hold a character; byte 99 is left for the
    // terminator.
    gd->iapPrice[7][98] = 'z';
    gd->tutorialDone[4] = 1;
    GameData::save();
    frame();
    Bytes want = expectedDefaults();
    putInt(want, 4, 0x01020304);
    putInt(want, 20 + 4 * 224, -2);
    putInt(want, 920 + 4 * 3, 2);
    putInt(want, 1828, 0x7F000001);
    want[2637 + 700 + 98] = 'z';
    want[3441] = 1;
    // Compares the whole record, so a value that spilled into a neighbouring field would fail too.
    EXPECT_EQ(stored(), want);
    EXPECT_EQ(want[4], 0x04) << "least significant byte first";
}

TEST_F(GameDataTest, FirstLaunchGetsTheDefaultsAndWritesNothing) {
    GameData* gd = GameData::getInstance();
    EXPECT_EQ(recordBytes(gd), expectedDefaults());
    EXPECT_EQ(gd->lvStar[0], 0) << "level 0 is open";
    EXPECT_EQ(gd->lvStar[1], -1);
    // Skips the four digits and the underscore, which leaves the pack number.
    EXPECT_STREQ(gd->iapId[7] + 5, "08");
    EXPECT_EQ(storedText(), "") << "nothing is written before a save";
    // A second call returns the same object and does not load again.
    EXPECT_EQ(GameData::getInstance(), gd);
    // Runtime fields start from their initial values.
    EXPECT_EQ(gd->skipLv, -1);
    EXPECT_EQ(gd->heartLost, -1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(gd->propFree[k], 1) << k;
    EXPECT_EQ(gd->lvPick, 0);
    EXPECT_EQ(gd->win, 0);
    EXPECT_EQ(gd->aimNode, nullptr);
    EXPECT_EQ(gd->saving, 0);
}

TEST_F(GameDataTest, ResetRestoresEveryDefault) {
    GameData* gd = GameData::getInstance();
    gd->coin = 1;
    gd->lvStar[5] = 3;
    gd->sunOpen[2] = 1;
    gd->reserved1[1] = 9;
    // Fills the id slots completely, without a terminator, so reset has to clear whole slots and
    // not just write the new texts over them.
    std::memset(gd->iapId, 'x', sizeof gd->iapId);
    gd->reset();
    EXPECT_EQ(recordBytes(gd), expectedDefaults());
}

TEST_F(GameDataTest, ASavedRecordSurvivesARestart) {
    GameData* gd = GameData::getInstance();
    gd->coin = 1234;
    gd->lvStar[1] = 0;
    gd->lvScore[0] = 98765;
    gd->music = 0;
    gd->lvPick = 7;  // runtime: not stored
    GameData::save();
    frame();
    const Bytes before = recordBytes(gd);
    // Purging and loading again stands for a restart of the game: only what reached the store can
    // come back.
    GameData::purgeInstance();
    gd = GameData::getInstance();
    EXPECT_EQ(recordBytes(gd), before);
    EXPECT_EQ(gd->coin, 1234);
    EXPECT_EQ(gd->lvPick, 0) << "runtime fields start afresh in every run";
}

TEST_F(GameDataTest, ARecordOfAnotherLengthIsDiscardedWithAMessage) {
    std::vector<std::wstring> log;
    const QVLogSink previous = qv_osSetLogSink([&log](const std::wstring& line) { log.push_back(line); });
    struct Case {
        const char* what;
        std::string text;
        bool message;
    };
    // Four bytes too short and four too long. The filling 0x11 differs from every default, so any
    // part taken over would show.
    const Bytes shorter(3440, 0x11), longer(3448, 0x11);
    // "YWJj" is valid Base64 for the three bytes "abc", so its length is wrong and not its
    // encoding. An empty text is an ordinary first launch and gives no message.
    for (const Case& c : {Case{"shorter", qv_netBase64Encode(shorter.data(), 3440), true},
                          Case{"longer", qv_netBase64Encode(longer.data(), 3448), true}, Case{"not Base64", "!!!!", true},
                          Case{"three bytes", "YWJj", true}, Case{"nothing", "", false}}) {
        log.clear();
        GameData::purgeInstance();
        hx::UserDefault::instance().setStringForKey("data", c.text);
        GameData* gd = GameData::getInstance();
        EXPECT_EQ(recordBytes(gd), expectedDefaults()) << c.what << ": nothing of the old record survives";
        EXPECT_EQ(log.size(), c.message ? 1u : 0u) << c.what;
        if (!log.empty()) {
            EXPECT_NE(log[0].find(L"not 3444"), std::wstring::npos) << c.what;
        }
        EXPECT_EQ(storedText(), c.text) << c.what << ": nothing is written until a save";
    }
    // The sink refers to the local `log`, so it has to be replaced before the test returns.
    qv_osSetLogSink(previous);
}

// The player's progress in a store that can be read but not written is
// loaded and played with, and the player is told it is not being saved.
TEST_F(GameDataTest, ProgressInAStoreThatCannotBeWrittenIsLoadedWithAMessage) {
    using enginetest::Fault;
    for (Fault fault : {Fault::ReadOnlyFile, Fault::ReadOnlyFolder, Fault::FullDisk}) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Each fault gets its own file, filled while writing still works.
        const std::string path = dir.path() + "progress" + std::to_string(static_cast<int>(fault)) + ".sqlite";
        ASSERT_TRUE(hx::UserDefault::instance().open(path));
        GameData::purgeInstance();
        GameData* gd = GameData::getInstance();
        for (int lv = 0; lv < 6; ++lv) gd->lvStar[lv] = 3;
        gd->coin = 600;
        GameData::save();
        frame();
        // Closed so that the next open goes through the faulty file system put in place below.
        hx::UserDefault::instance().close();

        std::vector<std::string> boxes;
        const QVMsgBoxSink previous = qv_osSetMsgBoxSink([&boxes](const std::wstring& title, const std::wstring& text) {
            boxes.push_back(qv_wcharToUtf8(title) + ": " + qv_wcharToUtf8(text));
        });
        enginetest::FaultyVfs vfs;
        enginetest::FaultyVfs::fault = fault;
        // Keeps the expected error output out of the test log; the captured text is dropped.
        testing::internal::CaptureStderr();
        // open reports failure because the store cannot be written, yet the progress in it must
        // still be readable.
        EXPECT_FALSE(hx::UserDefault::instance().open(path));
        testing::internal::GetCapturedStderr();
        GameData::purgeInstance();
        gd = GameData::getInstance();
        EXPECT_EQ(gd->coin, 600);
        EXPECT_EQ(gd->lvStar[5], 3);
        EXPECT_EQ(gd->lvStar[6], -1);
        ASSERT_EQ(boxes.size(), 1u);
        // rfind with position 0 matches only at the start, so this checks the beginning of the
        // message and leaves the reason after the path open.
        EXPECT_EQ(boxes[0].rfind("Progress cannot be saved: The save file " + path, 0), 0u) << boxes[0];
        gd->coin = 700;
        GameData::save();
        frame();
        // The later save fails as well but must not open a second box.
        EXPECT_EQ(boxes.size(), 1u) << "said once";
        // The instance and the store are closed while the faulty file system still exists, because
        // `vfs` ends with this pass of the loop.
        GameData::purgeInstance();
        hx::UserDefault::instance().close();
        enginetest::FaultyVfs::fault = Fault::None;
        qv_osSetMsgBoxSink(previous);
    }
}

TEST_F(GameDataTest, ALoadedRecordIsHeldToItsRangesAndTheRestIsKept) {
    std::vector<std::wstring> log;
    const QVLogSink previous = qv_osSetLogSink([&log](const std::wstring& line) { log.push_back(line); });
    struct Case {
        const char* field;
        size_t at;
        int32_t stored, loaded;
    };
    // A value out of range goes to the nearest limit: level 99999 becomes 224, the last one, and
    // -100000 hearts become -99. Star counts go down to -1, except at level 0, where the limit is
    // 0 because that level is always open.
    for (const Case& c : {Case{"runLv", 4, 99999, 224}, Case{"runLv", 4, -236382462, 0}, Case{"coin", 8, 144000000, 99999999},
                          Case{"coin", 8, -5, 0}, Case{"gem", 12, INT32_MIN, 0}, Case{"heart", 16, -100000, -99},
                          Case{"lvScore", 20 + 4 * 7, -100, 0}, Case{"lvStar", 920 + 4 * 9, 12345, 3},
                          Case{"lvStar", 920 + 4 * 9, -2, -1}, Case{"lvStar", 920, -1, 0}, Case{"heartSec", 1820, -60, 0}}) {
        Bytes record = expectedDefaults();
        putInt(record, 8, 600);  // in range: kept
        putInt(record, 920 + 4 * 5, 3);
        putInt(record, c.at, c.stored);
        store(record);
        log.clear();
        GameData::purgeInstance();
        const Bytes loaded = recordBytes(GameData::getInstance());
        // Changes only the tested field to its corrected value, so the comparison also shows that
        // the rest of the record was kept.
        putInt(record, c.at, c.loaded);
        EXPECT_EQ(loaded, record) << c.field << " " << c.stored;
        ASSERT_FALSE(log.empty()) << c.field;
        EXPECT_NE(log[0].find(qv_utf8ToWchar(c.field)), std::wstring::npos) << c.field;
    }
    qv_osSetLogSink(previous);
}

TEST_F(GameDataTest, ARecordOfRandomBytesLoadsWithinEveryRange) {
    Bytes record(3444);
    // A xorshift generator with a fixed start gives the same bytes on every run, so a failure can
    // be repeated. The start must not be zero, because zero would stay zero.
    uint32_t x = 2463534242u;
    for (unsigned char& b : record) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = static_cast<unsigned char>(x);
    }
    store(record);
    // Random bytes break many ranges at once, so the messages are swallowed during the load.
    const QVLogSink previous = qv_osSetLogSink([](const std::wstring&) {});
    GameData* gd = GameData::getInstance();
    qv_osSetLogSink(previous);
    EXPECT_TRUE(gd->runLv >= 0 && gd->runLv < 225) << gd->runLv;
    for (int32_t n : {gd->coin, gd->gem, gd->heartSec}) EXPECT_GE(n, 0);
    EXPECT_GE(gd->heart, -99) << "a fail may leave a few hearts below zero, no more";
    EXPECT_LE(gd->coin, 99999999);
    for (int lv = 0; lv < 225; ++lv) {
        EXPECT_TRUE(gd->lvStar[lv] >= (lv == 0 ? 0 : -1) && gd->lvStar[lv] <= 3) << lv;
        EXPECT_GE(gd->lvScore[lv], 0) << lv;
    }
    EXPECT_LE(gd->music, 1);
    // A length below 100 means that the terminator lies inside the slot, so reading the text does
    // not run into the next one.
    for (int k = 0; k < 8; ++k) EXPECT_LT(std::strlen(gd->iapPrice[k]), 100u) << k;
    for (int k = 0; k < 8; ++k) EXPECT_LT(std::strlen(gd->iapId[k]), 100u) << k;
}

TEST_F(GameDataTest, TenSavesInAFrameGiveOneWriteOfTheLastState) {
    GameData* gd = GameData::getInstance();
    hx::Scheduler* scheduler = hx::Director::instance().getScheduler();
    // The director may have timers of its own, so only the increase is checked.
    const size_t timers = scheduler->timerCount();
    for (int i = 0; i < 10; ++i) {
        gd->coin = 100 + i;
        GameData::save();
    }
    EXPECT_EQ(scheduler->timerCount(), timers + 1) << "one scheduled write";
    EXPECT_TRUE(scheduler->isScheduled(GameData::kSaveKey, gd));
    // The flag is up while a write is pending and goes down once the frame has written.
    EXPECT_EQ(gd->saving, 1);
    EXPECT_EQ(storedText(), "") << "saving returns at once";
    frame();
    Bytes want = expectedDefaults();
    // The write happens in the frame and not at the first save, so it holds the coins of the last
    // pass, 100 + 9.
    putInt(want, 8, 109);
    EXPECT_EQ(stored(), want);
    EXPECT_EQ(gd->saving, 0);
    EXPECT_FALSE(scheduler->isScheduled(GameData::kSaveKey, gd)) << "a one-shot callback";
    gd->coin = 5;  // changed without a save: the next frames write nothing
    frame();
    frame();
    EXPECT_EQ(stored(), want);
    GameData::save();  // the next save is written again
    frame();
    putInt(want, 8, 5);
    EXPECT_EQ(stored(), want);
}

TEST_F(GameDataTest, ASavePendingWhenTheSchedulerWasClearedIsNotLost) {
    GameData* gd = GameData::getInstance();
    gd->coin = 1;
    GameData::save();
    // The callback is gone but the pending flag has not been cleared by a write. A save that
    // trusted the flag alone would schedule nothing, and progress would no longer be stored.
    startDirector();  // drops every scheduled callback
    gd->coin = 77;
    GameData::save();
    frame();
    const Bytes b = stored();
    ASSERT_EQ(b.size(), 3444u);
    // Coins start at byte 8, and 77 fits into the lowest byte.
    EXPECT_EQ(b[8], 77);
    EXPECT_EQ(gd->saving, 0);
}

TEST_F(GameDataTest, StoreTextsFitTheirSlots) {
    GameData* gd = GameData::getInstance();
    char id[32];
    std::snprintf(id, sizeof id, "%04d_01", GameData::productSeries());
    EXPECT_EQ(GameData::iapProductId(0), id);
    EXPECT_EQ(GameData::iapProductId(0).size(), 7u) << "a four-digit series number";
    // A slot has 100 bytes, so 99 of the 150 characters remain in front of the terminator.
    gd->setIapPrice(3, std::string(150, '9'));
    EXPECT_EQ(std::string(gd->iapPrice[3]), std::string(99, '9'));
    gd->setIapPrice(3, "1,99 EUR");
    EXPECT_STREQ(gd->iapPrice[3], "1,99 EUR");
    // The new text ends at index 8; index 10 would still hold a '9' if only the text and its
    // terminator had been written.
    EXPECT_EQ(gd->iapPrice[3][10], '\0') << "the old longer text is cleared";
    // Slots run from 0 to 7, so 8 must be ignored, and the last price keeps its default.
    gd->setIapPrice(8, "x");
    EXPECT_STREQ(gd->iapPrice[7], "$19.99");
}

TEST_F(GameDataTest, TuningKeysAreTheirGbkTexts) {
    // The keys are looked up as bytes in a GBK tuning file, so each constant has to equal the
    // converted text exactly.
    EXPECT_EQ(std::string(GameData::kIniCoin), qv_utf8ToGbk("初始金币数"));
    EXPECT_EQ(std::string(GameData::kIniGem), qv_utf8ToGbk("满心消耗钻石数"));
    EXPECT_EQ(std::string(GameData::kIniHeart), qv_utf8ToGbk("满心数"));
}

}  // namespace
