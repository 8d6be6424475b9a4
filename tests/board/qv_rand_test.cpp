/*
 * Checks a seeded pseudo-random generator against literal sequences, then its integer and float
 * draws, its 128-byte status record and the process-wide functions. The cases work on private
 * generators and share nothing, except the last one, which seeds the process-wide sequence before
 * using it. Several cases run two generators side by side: equal numbers or equal status
 * afterwards show that both have moved on by the same number of draws.
 */
#include <gtest/gtest.h>

#include <vector>

#include "board/qv_rand.h"

namespace {

// Takes the generator by reference, so the caller's sequence moves on by n draws.
std::vector<unsigned> draws(QVRand& r, int n) {
    std::vector<unsigned> out;
    for (int i = 0; i < n; ++i) out.push_back(r.rand());
    return out;
}

TEST(QVRand, KnownSequences) {
    QVRand fresh;
    EXPECT_EQ(draws(fresh, 5), (std::vector<unsigned>{2078917053, 143302914, 1027100827, 1953210302, 755253631}));

    QVRand r;
    r.seed(1);
    const std::vector<unsigned> first35 = draws(r, 35);
    EXPECT_EQ(std::vector<unsigned>(first35.begin(), first35.begin() + 5),
              (std::vector<unsigned>{1169462670, 1403116859, 2040404048, 817533454, 333688531}));
    // Draws 31 to 35. The status holds 124 bytes after its positions word, which is 31 four-byte
    // words, so these draws come after a full turn of the table.
    EXPECT_EQ(std::vector<unsigned>(first35.begin() + 30, first35.end()),
              (std::vector<unsigned>{1034208997, 795845972, 53004395, 927129398, 1613379426}));

    r.seed(7);
    EXPECT_EQ(draws(r, 5), (std::vector<unsigned>{1751956508, 128875577, 485823294, 1901193327, 1703757372}));
}

// The two seeds differ in bit 31 alone, because 12345 lies below 0x80000000.
TEST(QVRand, TopBitOfTheSeedIsDropped) {
    QVRand a, b;
    a.seed(12345u);
    b.seed(12345u + 0x80000000u);
    EXPECT_EQ(draws(a, 40), draws(b, 40));
}

TEST(QVRand, RandIntTakesOneDrawAndEitherBoundOrder) {
    // With bounds 0 and 10 the span is 11: the first draw for seed 1 is 1169462670, and 1169462670
    // mod 11 is 2.
    const std::vector<int> expected = {2, 1, 1, 1, 0, 10, 0, 1, 10, 8};
    for (bool swapped : {false, true}) {
        QVRand r;
        r.seed(1);
        std::vector<int> got;
        for (int i = 0; i < 10; ++i) got.push_back(swapped ? r.randInt(10, 0) : r.randInt(0, 10));
        EXPECT_EQ(got, expected) << "swapped=" << swapped;
    }
    QVRand a, b;
    a.seed(3);
    b.seed(3);
    EXPECT_EQ(a.randInt(5, 5), 5);
    b.rand();
    EXPECT_EQ(a.rand(), b.rand()) << "randInt(x, x) still consumes one draw";
    // The whole int range: the span wraps to 0 and the draw is added as it is.
    QVRand c, d;
    c.seed(9);
    d.seed(9);
    EXPECT_EQ(c.randInt(INT32_MIN, INT32_MAX), static_cast<int>(0x80000000u + d.rand()));
}

TEST(QVRand, RandFloatIsInThousandths) {
    QVRand r;
    r.seed(1);
    // The draw is reduced to 0..1000 and divided by 1000: 1169462670 mod 1001 is 376, hence 0.376.
    for (float want : {0.376f, 0.144f, 0.683f, 0.738f, 0.176f}) EXPECT_EQ(r.randFloat(0, 1), want);
    QVRand s;
    s.seed(5);
    for (int i = 0; i < 200; ++i) {
        const float v = s.randFloat(0.25f, 0.2504f);  // clamped at both ends
        EXPECT_GE(v, 0.25f);
        EXPECT_LE(v, 0.2504f);
    }
}

TEST(QVRand, StatusReplaysAndTransfers) {
    QVRand a;
    a.seed(42);
    // An odd number of draws moves the positions off their start, so the record has to carry them
    // too.
    draws(a, 17);
    const std::vector<uint8_t> st = a.getStatus();
    ASSERT_EQ(st.size(), 128u);
    const std::vector<unsigned> next = draws(a, 50);
    ASSERT_TRUE(a.setStatus(st));
    EXPECT_EQ(draws(a, 50), next);

    QVRand other;
    ASSERT_TRUE(other.setStatus(st));
    EXPECT_EQ(draws(other, 50), next);

    // Positions word: front in the upper 16 bits, rear in the lower, little-endian.
    QVRand fresh;
    const std::vector<uint8_t> f = fresh.getStatus();
    EXPECT_EQ((std::vector<uint8_t>(f.begin(), f.begin() + 8)),
              (std::vector<uint8_t>{0x00, 0x00, 0x03, 0x00, 0x39, 0x90, 0x31, 0x9a}));
}

TEST(QVRand, SetStatusRefusesBrokenRecords) {
    QVRand a;
    a.seed(8);
    const std::vector<uint8_t> before = a.getStatus();
    std::vector<uint8_t> shortRec(before.begin(), before.end() - 1);
    std::vector<uint8_t> badPos = before;
    badPos[2] = 31;  // front position 31
    EXPECT_FALSE(a.setStatus(shortRec));
    EXPECT_FALSE(a.setStatus(badPos));
    // A refused record must leave positions and table as they were.
    EXPECT_EQ(a.getStatus(), before);
}

TEST(QVRand, ResetKeepsTheSnapshot) {
    QVRand a;
    a.seed(99);
    draws(a, 3);
    a.saveStatus();
    const std::vector<uint8_t> saved = a.getStatus();
    draws(a, 10);
    // Goes back to the unseeded start but leaves the saved snapshot alone, which restoreStatus
    // then brings back.
    a.reset();
    QVRand fresh;
    EXPECT_EQ(draws(a, 5), draws(fresh, 5));
    a.restoreStatus();
    EXPECT_EQ(a.getStatus(), saved);
}

TEST(QVRand, AssignmentCopiesStatusNotSnapshot) {
    QVRand a, b;
    a.seed(1);
    b.seed(2);
    b.saveStatus();
    const std::vector<uint8_t> bSnap = b.getStatus();
    b = a;
    EXPECT_EQ(b.getStatus(), a.getStatus());
    b.restoreStatus();
    EXPECT_EQ(b.getStatus(), bSnap);
}

TEST(QVRand, ProcessWideFunctionsShareOneSequence) {
    qv_randSeed(1);
    EXPECT_EQ(qv_rand(), 1169462670u);
    // The span is 0x7FFFFFFF and the draw is smaller, so the second number of seed 1 comes through
    // unchanged.
    EXPECT_EQ(qv_randInt(0, 0x7FFFFFFE), 1403116859);
    const std::vector<uint8_t> st = qv_randGetStatus();
    const unsigned next = qv_rand();
    ASSERT_TRUE(qv_randSetStatus(st));
    EXPECT_EQ(qv_rand(), next);
    QVRand privateOne;
    privateOne.seed(5);
    privateOne.rand();  // does not disturb the process-wide sequence
    ASSERT_TRUE(qv_randSetStatus(st));
    EXPECT_EQ(qv_rand(), next);
    qv_randReset();
    EXPECT_EQ(qv_rand(), 2078917053u);
}

}  // namespace
