/*
 * Implements seeding, range mapping and state transfer for the game's random generator; the step
 * itself is inline in the header. The state is the table plus two positions, and both must be set
 * together, because a sequence repeats only when all of it matches. The range functions end in a
 * single rand() call, so the number of draws never depends on the bounds. The free functions pass
 * everything to one shared instance.
 */
#include "board/qv_rand.h"

// seedNow: __builtin_bit_cast, as the browser build's C++ library has no std::bit_cast
#include <utility>  // Required for: std::swap

#include "qvcore/log.h"  // Required for: qv_timeNowSec

namespace {

constexpr std::array<uint32_t, QVRand::kDegree> kInitialTable = {
    0x9a319039, 0x32d9c024, 0x9b663182, 0x5da1f342, 0xde3b81e0, 0xdf0a6fb5, 0xf103bc02, 0x48f340fb,
    0x7449e56b, 0xbeb1dbb0, 0xab5c5918, 0x946554fd, 0x8c2e680f, 0xeb3d799f, 0xb11ee0b7, 0x2d436b86,
    0xda672e2a, 0x1588ca88, 0xe369735d, 0x904f35f7, 0xd7158fd6, 0x6fa6f051, 0x616e6b96, 0xac94efdc,
    0x36413f93, 0xc622c298, 0xf5a42ab8, 0x8a88d77b, 0xf5ad9d0e, 0x8999220b, 0x27fb47b9};

void putWord(uint8_t* out, uint32_t w) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(w >> (8 * i));
}

// The casts come before the shifts: a byte promoted to int and shifted by 24 could run into the
// sign bit.
uint32_t getWord(const uint8_t* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

}  // namespace

// Taking the snapshot at once means restoreStatus() has a valid record even if saveStatus() was
// never called.
QVRand::QVRand() : table_(kInitialTable) { saveStatus(); }

QVRand& QVRand::operator=(const QVRand& other) {
    table_ = other.table_;
    front_ = other.front_;
    rear_ = other.rear_;
    return *this;
}

// Each word follows from the one before, wrapping modulo 2^32; seed 0 gives 0, 12345 and so on.
// The positions must go back too, or the same seed would continue differently after earlier draws.
void QVRand::seed(unsigned int s) {
    table_[0] = s & 0x7FFFFFFFu;
    for (int i = 1; i < kDegree; ++i) table_[i] = table_[i - 1] * 1103515145u + 12345u;
    front_ = 3;
    rear_ = 0;
}

void QVRand::seedNow() {
    // The cast compiles only while the clock value is 8 bytes wide. Adding its halves lets both
    // the upper and the lower bits shape the seed.
    const uint64_t bits = __builtin_bit_cast(uint64_t, qv_timeNowSec());
    seed((static_cast<uint32_t>(bits) + static_cast<uint32_t>(bits >> 32)) & 0x7FFFFFFFu);
}

void QVRand::reset() {
    table_ = kInitialTable;
    front_ = 3;
    rear_ = 0;
}

int QVRand::randInt(int a, int b) {
    if (a > b) std::swap(a, b);
    const uint32_t r = rand();
    // Unsigned arithmetic keeps wide ranges from overflowing int. The span wraps to 0 only for the
    // full int range, where r % span would divide by zero. For -2 to 3 the span is 6, and r = 10
    // gives offset 4, so 2.
    const uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    const uint32_t off = span == 0 ? r : r % span;
    return static_cast<int>(static_cast<uint32_t>(a) + off);
}

float QVRand::randFloat(float a, float b) {
    if (a > b) std::swap(a, b);
    // Bounds are rounded to thousandths, so the grid can reach past them: 0.0004 to 0.0016 draws
    // 0, 1 or 2 thousandths, and the clamps pull 0 up to 0.0004 and 2 down to 0.0016.
    const int lo = static_cast<int>(a * 1000.0f + 0.5f);
    const int hi = static_cast<int>(b * 1000.0f + 0.5f);
    float v = static_cast<float>(randInt(lo, hi)) / 1000.0f;
    if (v < a) v = a;
    if (v > b) v = b;
    return v;
}

std::vector<uint8_t> QVRand::getStatus() const {
    std::vector<uint8_t> out(kStatusBytes);
    putWord(out.data(), static_cast<uint32_t>(front_) << 16 | static_cast<uint32_t>(rear_));
    for (int i = 0; i < kDegree; ++i) putWord(out.data() + 4 + 4 * i, table_[i]);
    return out;
}

bool QVRand::setStatus(const std::vector<uint8_t>& record) {
    if (record.size() != kStatusBytes) return false;
    const uint32_t pos = getWord(record.data());
    const uint32_t front = pos >> 16, rear = pos & 0xFFFFu;
    // rand() indexes the table with these positions unchecked, so they are tested before anything
    // is written.
    if (front >= kDegree || rear >= kDegree) return false;
    for (int i = 0; i < kDegree; ++i) table_[i] = getWord(record.data() + 4 + 4 * i);
    front_ = static_cast<int>(front);
    rear_ = static_cast<int>(rear);
    return true;
}

void QVRand::saveStatus() { snapshot_ = getStatus(); }

// The result can be ignored, as the snapshot only ever comes from getStatus().
void QVRand::restoreStatus() { setStatus(snapshot_); }

QVRand& qv_randInstance() {
    // Built on the first call, so it also works from initialisers of other globals.
    static QVRand instance;
    return instance;
}

void qv_randSeed(unsigned int s) { qv_randInstance().seed(s); }
unsigned int qv_rand() { return qv_randInstance().rand(); }
void qv_randSeedNow() { qv_randInstance().seedNow(); }
int qv_randInt(int a, int b) { return qv_randInstance().randInt(a, b); }
float qv_randFloat(float a, float b) { return qv_randInstance().randFloat(a, b); }
std::vector<uint8_t> qv_randGetStatus() { return qv_randInstance().getStatus(); }
bool qv_randSetStatus(const std::vector<uint8_t>& r) { return qv_randInstance().setStatus(r); }
// The assignment leaves the shared instance's snapshot as it was.
void qv_randReset() { qv_randInstance() = QVRand(); }
