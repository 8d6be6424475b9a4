// Byte blocks in the key-value store (qvframework/persist.h).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "engine/user_default.h"
#include "engine_test_support.h"
#include "memory_cap.h"
#include "qvcore/encoding.h"
#include "qvframework/persist.h"

namespace {

// The process-wide store on a fresh file, closed again afterwards.
class Persist : public ::testing::Test {
protected:
    // Checks that byte blocks saved under a name come back from the process-wide store, and what
    // the caller's buffer holds when they don't. Each test opens the store on a file in its own
    // directory, saves the 28-byte block, and reads back either the raw text or the bytes. The
    // store is shared by the whole process, so it is closed after each test, while this directory
    // still exists.
    enginetest::TempDir dir;
    std::array<unsigned char, 28> block{};
    void SetUp() override {
        ASSERT_TRUE(hx::UserDefault::instance().open(dir.path() + "store.sqlite"));
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<unsigned char>(0xF0 - 7 * i);  // NULs and high bytes
        // The formula runs from 240 down to 51 and never gives zero, so the NUL is put in by hand.
        // Code that treated the block as a C string would stop here.
        block[3] = 0;
    }
    void TearDown() override { hx::UserDefault::instance().close(); }
};

TEST_F(Persist, StoresTheBlockAsStandardBase64) {
    qv_dataSave("_manager_data_", block.data(), 28);
    EXPECT_EQ(hx::UserDefault::instance().getStringForKey("_manager_data_"), qv_netBase64Encode(block.data(), 28));
    qv_dataSave("_manager_data_", block.data(), 0);
    // The default "absent" tells a stored empty text from a missing key.
    EXPECT_EQ(hx::UserDefault::instance().getStringForKey("_manager_data_", "absent"), "") << "an empty block stores the empty text";
}

TEST_F(Persist, LoadsWhatFitsAndLeavesTheBufferAloneWhenItDoesNot) {
    qv_dataSave("_manager_data_", block.data(), 28);
    struct Case {
        int capacity;
        int returned;
        bool copied;
    };
    // Capacity 28 is an exact fit without room for the zero byte, 40 leaves room, and 20 is too
    // small, so nothing is copied, not even a part.
    for (const Case& c : {Case{28, 28, true}, Case{40, 28, true}, Case{20, 0, false}, Case{0, 0, false}}) {
        // Larger than the biggest capacity, so a write past the block lands on 0xAA filler and
        // shows up.
        std::array<unsigned char, 48> buffer;
        buffer.fill(0xAA);
        EXPECT_EQ(qv_dataLoad("_manager_data_", buffer.data(), c.capacity), c.returned) << c.capacity;
        if (c.copied) {
            EXPECT_EQ(std::memcmp(buffer.data(), block.data(), 28), 0) << c.capacity;
            EXPECT_EQ(buffer[28], c.capacity > 28 ? 0x00 : 0xAA) << "a zero byte only when there is room";
            // One zero byte follows the data; the rest of the room is not cleared.
            EXPECT_EQ(buffer[29], 0xAA);
        } else {
            for (unsigned char b : buffer)
                ASSERT_EQ(b, 0xAA) << "capacity " << c.capacity << " leaves the buffer untouched";
        }
    }
}

TEST_F(Persist, NothingStoredGivesAnEmptyBlock) {
    // Covers a key that was never written and one saved as an empty block. Both return 0, like a
    // block that does not fit, but here the first byte is set to zero when there is room.
    for (const char* name : {"never_saved", "emptied"}) {
        if (std::string(name) == "emptied") qv_dataSave(name, nullptr, 0);
        std::array<unsigned char, 4> buffer = {0xAA, 0xAA, 0xAA, 0xAA};
        EXPECT_EQ(qv_dataLoad(name, buffer.data(), 4), 0) << name;
        EXPECT_EQ(buffer, (std::array<unsigned char, 4>{0x00, 0xAA, 0xAA, 0xAA})) << name;
        // The load above zeroed this byte, so the filler is put back before the next check.
        buffer[0] = 0xAA;
        EXPECT_EQ(qv_dataLoad(name, buffer.data(), 0), 0) << "no room: nothing is written";
        EXPECT_EQ(buffer[0], 0xAA);
    }
}

TEST_F(Persist, AHugeStoredValueIsRefusedByItsSizeWithoutBeingRead) {
    if (!fixtures::memoryCapAvailable()) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    // SQLite reads a key's whole cell once to find it (about 32 MB here); a
    // copy of the text, let alone its decoding, would not fit in the budget.
    hx::UserDefault::instance().setStringForKey("data", std::string(32u << 20, 'A'));
    // The budget of 48 MiB covers one 32 MiB read but not a second copy beside it.
    EXPECT_EQ(fixtures::runWithMemoryBudget(48u << 20,
                                            [] {
                                                std::array<unsigned char, 3444> record;
                                                record.fill(0xAA);
                                                // The untouched first byte shows a refusal; a
                                                // missing or empty value would also return 0 but
                                                // would zero it.
                                                return qv_dataLoad("data", record.data(), 3444) == 0 && record[0] == 0xAA;
                                            }),
              0);
}

TEST_F(Persist, TheBlockSurvivesReopeningTheStore) {
    qv_dataSave("_manager_data_", block.data(), 28);
    hx::UserDefault::instance().flush();
    const std::string path = hx::UserDefault::instance().path();
    hx::UserDefault::instance().close();
    ASSERT_TRUE(hx::UserDefault::instance().open(path));
    // Starts out as zeros, unlike the block, so equality proves that the load filled it.
    std::array<unsigned char, 28> back{};
    EXPECT_EQ(qv_dataLoad("_manager_data_", back.data(), 28), 28);
    EXPECT_EQ(back, block);
}

}  // namespace
