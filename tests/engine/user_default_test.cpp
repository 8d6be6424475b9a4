// UserDefault: values kept exactly, booleans, persistence, a process killed
// mid-write, and damaged or unusable database files.
//
// Index of this file:
//   [SECTION] A process killed while writing
//   [SECTION] Damaged and unusable files
//   [SECTION] Files that can be read but not written

#include <gtest/gtest.h>

#include <signal.h>    // Required for: kill, SIGKILL
#include <sqlite3.h>   // Required for: making a database of someone else's shape
#include <sys/wait.h>  // Required for: waitpid
#include <unistd.h>    // Required for: fork, pipe, _exit

#include <cstdio>      // Required for: std::sscanf
#include <filesystem>  // Required for: the temporary directory
#include <fstream>     // Required for: damaging files
#include <functional>  // Required for: the table of damaged files
#include <optional>    // Required for: absent keys in the boolean table
#include <random>      // Required for: kill times

#include "engine/file_utils.h"
#include "engine/user_default.h"
#include "engine_test_support.h"
#include "faulty_vfs.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

using enginetest::TempDir;

using testsupport::readAll;

void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class UserDefaultTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string file = dir.path() + "kv.sqlite";
};

TEST_F(UserDefaultTest, ValuesComeBackExactlyAfterReopening) {
    const struct {
        std::string key;
        std::string value;
    } cases[] = {
        {"name", "hexpop"},
        {"empty", ""},
        {"nul", std::string("a\0b\0", 4)},
        {"utf8", "\xE5\xBF\x83 \xE2\x99\xA5"},
        {"'; DROP TABLE kv; --", "x'); DELETE FROM kv; --"},
        {"", "empty key"},
        {"big", std::string(1 << 20, 'z')},
    };
    hx::UserDefault ud;
    ASSERT_TRUE(ud.open(file));
    EXPECT_TRUE(ud.isPersistent());
    for (const auto& c : cases) ud.setStringForKey(c.key, c.value);
    ud.flush();
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases)
            EXPECT_EQ(ud.getStringForKey(c.key, "default"), c.value) << c.key << " pass " << pass;
        ud.close();
        ASSERT_TRUE(ud.open(file));
    }
}

TEST_F(UserDefaultTest, DefaultsOverwritesAndDeletes) {
    hx::UserDefault ud;
    ASSERT_TRUE(ud.open(file));
    EXPECT_EQ(ud.getStringForKey("k", "fallback"), "fallback");
    ud.setStringForKey("k", "one");
    ud.setStringForKey("k", "two");
    EXPECT_EQ(ud.getStringForKey("k"), "two");
    ud.deleteValueForKey("k");
    ud.deleteValueForKey("never-set");
    EXPECT_EQ(ud.getStringForKey("k", "fallback"), "fallback");
    ud.close();
    ASSERT_TRUE(ud.open(file));
    EXPECT_EQ(ud.getStringForKey("k", "fallback"), "fallback");  // the delete was stored too
}

TEST_F(UserDefaultTest, BooleansAreTheTextsTrueAndFalse) {
    const struct {
        std::optional<std::string> stored;  // nullopt: key absent
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    } cases[] = {
        {"true", true, true}, {"false", false, false}, {"yes", false, true},
        {"", false, true},    {"TRUE", false, true},   {std::nullopt, false, true},
    };
    hx::UserDefault ud;
    ASSERT_TRUE(ud.open(file));
    for (const auto& c : cases) {
        c.stored ? ud.setStringForKey("b", *c.stored) : ud.deleteValueForKey("b");
        EXPECT_EQ(ud.getBoolForKey("b", false), c.whenDefaultFalse) << c.stored.value_or("(absent)");
        EXPECT_EQ(ud.getBoolForKey("b", true), c.whenDefaultTrue) << c.stored.value_or("(absent)");
    }
    ud.setBoolForKey("b", true);
    EXPECT_EQ(ud.getStringForKey("b"), "true");
    ud.setBoolForKey("b", false);
    EXPECT_EQ(ud.getStringForKey("b"), "false");
}

TEST_F(UserDefaultTest, OpensLazilyInTheWritablePath) {
    ASSERT_TRUE(hx::FileUtils::instance().setWritablePath(dir.path() + "save"));
    {
        hx::UserDefault ud;
        EXPECT_FALSE(ud.isOpen());
        ud.setStringForKey("k", "v");
        EXPECT_EQ(ud.path(), dir.path() + "save/userdefault.sqlite");
    }
    hx::UserDefault again;
    EXPECT_EQ(again.getStringForKey("k"), "v");
    again.close();
    hx::FileUtils::instance().setWritablePath("");
}

// [SECTION] A process killed while writing
// The child rewrites kKeys keys with large values, generation after
// generation; every value says which generation and key it is and the rest of
// it follows from those two, so a torn value cannot pass for a whole one.
constexpr int kKeys = 4;
constexpr size_t kValueSize = 256 * 1024;

std::string valueFor(uint32_t generation, int key) {
    std::string v = "gen=" + std::to_string(generation) + ";key=" + std::to_string(key) + ";";
    const size_t header = v.size();
    v.resize(kValueSize);
    uint32_t x = generation * 2654435761u + static_cast<uint32_t>(key) + 1;
    for (size_t i = header; i < v.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v[i] = static_cast<char>('a' + x % 26);
    }
    return v;
}

bool isWhole(const std::string& v, int key) {
    unsigned generation = 0;
    int storedKey = -1;
    if (std::sscanf(v.c_str(), "gen=%u;key=%d;", &generation, &storedKey) != 2 || storedKey != key) return false;
    return v == valueFor(generation, key);
}

// The values are made before the loop, so that the child spends its time
// inside the store's writes, where a kill can tear something.
[[noreturn]] void writeForever(const std::string& file, uint32_t firstGeneration, int readyFd) {
    constexpr uint32_t kGenerations = 6;
    std::vector<std::string> values;
    for (uint32_t gen = 0; gen < kGenerations; ++gen)
        for (int key = 0; key < kKeys; ++key) values.push_back(valueFor(firstGeneration + gen, key));
    hx::UserDefault ud;
    ud.open(file);
    for (uint32_t round = 0;; ++round) {
        const uint32_t gen = round % kGenerations;
        for (int key = 0; key < kKeys; ++key) ud.setStringForKey("k" + std::to_string(key), values[gen * kKeys + key]);
        if (round % 3 == 2) ud.flush();
        if (round == 0) {
            [[maybe_unused]] const ssize_t told = ::write(readyFd, "r", 1);
            ::close(readyFd);
        }
    }
}

TEST_F(UserDefaultTest, KilledWriterLeavesOldOrNewValuesNeverTornOnes) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int present = 0;
    for (uint32_t round = 0; round < 12; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            writeForever(file, round * 1000000, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        if (round % 3 != 0) {  // the other rounds may kill it while it opens
            ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        }
        ::usleep(std::uniform_int_distribution<unsigned>(0, 10000)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        ::close(ready[0]);

        testing::internal::CaptureStderr();
        hx::UserDefault ud;
        EXPECT_TRUE(ud.open(file));
        for (int key = 0; key < kKeys; ++key) {
            const std::string v = ud.getStringForKey("k" + std::to_string(key));
            if (v.empty()) continue;  // never written
            ++present;
            EXPECT_TRUE(isWhole(v, key)) << "round " << round << " key " << key << ": " << v.substr(0, 32);
        }
        ud.close();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "round " << round;
    }
    EXPECT_GT(present, 0);
}

// [SECTION] Damaged and unusable files
std::string makeGoodStoreThenDamagePage(const std::string& file) {
    {
        hx::UserDefault ud;
        ud.open(file);
        for (int i = 0; i < 50; ++i) ud.setStringForKey("key" + std::to_string(i), std::string(3000, 'v'));
    }  // closed: everything is in the main file
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096);
    const std::string junk(4096, '\xAB');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    return readAll(file);
}

std::string makeForeignStore(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE kv(x INTEGER); INSERT INTO kv VALUES(1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return readAll(file);
}

TEST_F(UserDefaultTest, BrokenFilesAreMovedAsideAndTheStoreStartsEmpty) {
    const struct {
        const char* what;
        std::function<std::string(const std::string&)> make;  // returns the file's bytes
    } cases[] = {
        {"not a database",
         [](const std::string& f) {
             put(f, std::string(10000, 'x'));
             return readAll(f);
         }},
        {"damaged page", makeGoodStoreThenDamagePage},
        {"someone else's table", makeForeignStore},
        {"garbage with a journal",
         [](const std::string& f) {  // the journal must not reach the new file
             put(f, "SQLite format 3 but not really");
             put(f + "-wal", "junk journal");
             return readAll(f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        for (const char* suffix : {"", ".broken", "-wal", "-shm", ".broken-wal"}) fs::remove(file + suffix, ignored);
        const std::string bytes = c.make(file);

        testing::internal::CaptureStderr();
        hx::UserDefault ud;
        EXPECT_TRUE(ud.open(file));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("hxengine: key-value store '" + file + "' is unusable"), std::string::npos) << err;
        EXPECT_TRUE(readAll(file + ".broken") == bytes) << "the broken file was not kept as it was";
        EXPECT_TRUE(ud.isPersistent());
        EXPECT_EQ(ud.getStringForKey("key1", "none"), "none");
        ud.setStringForKey("after", "ok");
        ud.close();
        ASSERT_TRUE(ud.open(file));
        EXPECT_EQ(ud.getStringForKey("after"), "ok");
    }
}

TEST_F(UserDefaultTest, UnusableLocationFallsBackToMemory) {
    put(dir.path() + "blocker", "a file where a folder should be");
    testing::internal::CaptureStderr();
    hx::UserDefault ud;
    EXPECT_FALSE(ud.open(dir.path() + "blocker/kv.sqlite"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("keeping values in memory only"), std::string::npos) << err;
    EXPECT_TRUE(ud.isOpen());
    EXPECT_FALSE(ud.isPersistent());
    ud.setStringForKey("k", "v");
    ud.flush();
    EXPECT_EQ(ud.getStringForKey("k"), "v");
    EXPECT_EQ(readAll(dir.path() + "blocker"), "a file where a folder should be");
}

// [SECTION] Files that can be read but not written
// The faults come from a VFS shim in front of SQLite's own (faulty_vfs.h).
using enginetest::Fault;
using enginetest::FaultyVfs;

class UnwritableStoreTest : public UserDefaultTest {
protected:
    // A store with the player's progress, closed, so all of it is in the file.
    void SetUp() override {
        hx::UserDefault ud;
        ASSERT_TRUE(ud.open(file));
        ud.setStringForKey("data", "six levels won, 600 coins");
        ud.setStringForKey("never_rate", "true");
        ud.close();
        bytes = readAll(file);
    }
    void TearDown() override { FaultyVfs::fault = Fault::None; }
    std::string bytes;
};

TEST_F(UnwritableStoreTest, AFileThatCannotBeWrittenIsReadAndKept) {
    for (Fault fault : {Fault::ReadOnlyFile, Fault::ReadOnlyFolder, Fault::FullDisk}) {
        SCOPED_TRACE(static_cast<int>(fault));
        {
            FaultyVfs vfs;
            FaultyVfs::fault = fault;
            testing::internal::CaptureStderr();
            hx::UserDefault ud;
            EXPECT_FALSE(ud.open(file));
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_NE(err.find("its values are read and kept in memory, nothing is saved"), std::string::npos) << err;
            EXPECT_FALSE(ud.isPersistent());
            EXPECT_NE(ud.saveProblem(), "");
            EXPECT_EQ(ud.getStringForKey("data"), "six levels won, 600 coins");
            EXPECT_TRUE(ud.getBoolForKey("never_rate"));
            ud.setStringForKey("data", "changed in this run");
            EXPECT_EQ(ud.getStringForKey("data"), "changed in this run") << "kept for the rest of the run";
            ud.flush();
            ud.close();
            FaultyVfs::fault = Fault::None;
        }
        EXPECT_TRUE(readAll(file) == bytes) << "the file is untouched";
        EXPECT_FALSE(fs::exists(file + ".broken"));
        hx::UserDefault after;
        ASSERT_TRUE(after.open(file));
        EXPECT_EQ(after.getStringForKey("data"), "six levels won, 600 coins");
        EXPECT_EQ(after.saveProblem(), "");
    }
}

TEST_F(UnwritableStoreTest, ADiskThatFillsUpLaterKeepsTheRunsValuesInMemory) {
    FaultyVfs vfs;
    hx::UserDefault ud;
    ASSERT_TRUE(ud.open(file));
    FaultyVfs::fault = Fault::FullDisk;
    testing::internal::CaptureStderr();
    ud.setStringForKey("data", "seven levels won");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("values are kept in memory only"), std::string::npos) << err;
    EXPECT_FALSE(ud.isPersistent());
    EXPECT_NE(ud.saveProblem(), "");
    EXPECT_EQ(ud.getStringForKey("data"), "seven levels won");
    EXPECT_TRUE(ud.getBoolForKey("never_rate")) << "what was stored before is still there";
    ud.close();
    FaultyVfs::fault = Fault::None;
    EXPECT_FALSE(fs::exists(file + ".broken"));
}

}  // namespace
