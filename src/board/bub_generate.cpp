// Level generation: the level's parameters from its number, then boards are
// generated until one passes the evenness test.
//
// Determinism. Every number below is single precision, operation by
// operation, and every random draw is made in a fixed order: the relief draw,
// four spread draws, two shot draws, then per attempt the placement, colour
// and growth draws. The inner loop of seed placement (millions of distance
// comparisons on the heaviest levels) compares squared integer distances
// against a per-level table instead of taking square roots: the table holds,
// for each comparison count j, the smallest squared distance whose sqrtf is not
// below the spacing threshold of that count. Because sqrtf is correctly rounded
// and so monotonic, "d2 < table[j]" is exactly "sqrtf(d2) < threshold(j)".
#include <algorithm>  // Required for: std::max, std::min, std::find
#include <bit>  // Required for: std::countr_zero (__builtin_bit_cast: the browser build's C++ library has no std::bit_cast)
#include <cfloat>  // Required for: FLT_EVAL_METHOD
#include <cmath>   // Required for: sqrtf, ceilf

#if defined(__SSE2__)
#include <emmintrin.h>  // Required for: the 8-lane seed comparison
#endif

#include "board/bub_base.h"
#include "board/qv_rand.h"
#include "bub_distance.h"
#include "qvcore/log.h"  // Required for: qv_msgBoxUTF8

static_assert(FLT_EVAL_METHOD == 0, "the board rules need every float operation rounded to single precision");

namespace {

// The seed-spacing slope, about 1.6667222e-5 (not exactly 1/60000).
const float kSpacingSlope = __builtin_bit_cast(float, 0x378BD096u);
constexpr int kComparisonLimit = 29998;
constexpr int kLanes = 8;  // the seed and spacing arrays carry this much padding

// The first p < n with (row - rows[p])^2 + (col - cols[p])^2 < spacing[p],
// or n when there is none.
int firstTooClose(const int16_t* rows, const int16_t* cols, const uint16_t* spacing, int n, int row, int col) {
#if defined(__SSE2__)
    const __m128i vr = _mm_set1_epi16(static_cast<int16_t>(row));
    const __m128i vc = _mm_set1_epi16(static_cast<int16_t>(col));
    for (int p = 0; p < n; p += kLanes) {
        const __m128i dr = _mm_sub_epi16(vr, _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + p)));
        const __m128i dc = _mm_sub_epi16(vc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(cols + p)));
        const __m128i d2 = _mm_add_epi16(_mm_mullo_epi16(dr, dr), _mm_mullo_epi16(dc, dc));
        const __m128i lim = _mm_loadu_si128(reinterpret_cast<const __m128i*>(spacing + p));
        const int mask = _mm_movemask_epi8(_mm_cmplt_epi16(d2, lim));  // values stay below 2^15
        if (mask != 0) return std::min(p + std::countr_zero(static_cast<unsigned>(mask)) / 2, n);
    }
    return n;
#else
    int p = 0;
    for (; p < n; ++p) {
        const int dc = col - cols[p], dr = row - rows[p];
        if (dc * dc + dr * dr < spacing[p]) break;
    }
    return p;
#endif
}

}  // namespace

void BubBase::initBase(int lv) {
    baseINI();
    startLevel(lv);
}

void BubBase::baseINI() {
    tune = BubTuning::fromIni();
    for (const BubTuning::Problem& p : tune.mend())
        qv_msgBoxUTF8("Tuning", "%s; the shipped value is used instead", p.message.c_str());
}

void BubBase::startLevel(int lv) {
    levelParams(lv);
    if (!generationFinishes()) {
        qv_msgBoxUTF8("Tuning", "level %d: %d seeds cannot be placed in %d rows; using %d", lv, seedCount, rowNum, rowNum * kCols);
        seedCount = std::clamp(seedCount, 1, rowNum * kCols);
    }
    generate();
}

// Nothing of an earlier level survives into the next one.
void BubBase::resetLevelState() {
    std::fill(board.begin(), board.end(), kEmpty);
    std::fill(unknowColor.begin(), unknowColor.end(), kEmpty);
    for (Plane* p : {&freshMark, &loneMark, &rayMark, &sendMark, &seen}) std::fill(p->begin(), p->end(), 0);
    history_.clear();
    sendPos = 0;
    std::fill(std::begin(lines), std::end(lines), 0);
    oldLines[0] = oldLines[1] = 0;
    rowAdded = unknowOn = unknowOpened = doubleScore = false;
    boomLeft = scoreFull = bonusFactor = 0;
    mode = 1;
}

void BubBase::levelParams(int lv) {
    resetLevelState();
    level = lv;
    qv_randSeed(static_cast<unsigned int>(lv) + static_cast<unsigned int>(seedAdd));

    const int b = lv / 45, lm = lv % 45;
    const float x = b > 0 ? (static_cast<float>(lm) * 1.4f + 11.0f) + static_cast<float>(7 * b) : static_cast<float>(lv) * 1.6f;
    int c = static_cast<int>(x);
    if (lm > 20 - 5 * b && (lv + 1) % 5 != 0) {
        const int r = static_cast<int>(qv_rand() % 100u);
        if (r < 25 - 5 * b) c /= 2;
    }

    const int s = tune.spread;
    hard = std::min(std::max(c, tune.hardMin), tune.hardMax);

    colorKinds = tune.colorBase + hard / tune.colorStep;
    int u = qv_randInt(0, s + 1);
    int v = qv_randInt(0, s);
    colorKinds = std::min(std::max(colorKinds + u - v, tune.minColors), 7);

    rowNum = tune.rowBase + hard / tune.rowStep;
    u = qv_randInt(0, s + 1);
    v = qv_randInt(0, s);
    rowNum = std::min(std::max(rowNum + u - v, tune.rowMin), tune.rowMax);

    sendNum = tune.sendBase + hard / tune.sendStep;
    u = qv_randInt(0, colorKinds);
    v = qv_randInt(0, colorKinds);
    sendNum += u - v;

    seedCount = static_cast<int>(static_cast<float>(hard) * 0.8f + 9.0f);
}

bool BubBase::generationFinishes() const {
    return seedCount >= 1 && seedCount <= rowNum * kCols && rowNum >= 1 && rowNum <= kMaxRows;
}

float BubBase::threshold(int attempt) {
    float t = 0.05f;
    for (int i = 0; i < attempt; ++i) t = t + 0.001f;
    return t;
}

// Every failed attempt loosens the evenness test by 0.001, accumulated in floats.
void BubBase::generate() {
    attempts = 0;
    float t = 0.05f;
    do {
        t = t + 0.001f;
    } while (!setBoard(seedCount, t));
}

bool BubBase::setBoard(int k, float t) {
    ++attempts;
    std::fill(board.begin(), board.end(), kEmpty);
    const float D = sqrtf(static_cast<float>(rowNum * kCols) / static_cast<float>(k));

    buildSpacing(D);
    placeSeeds(k);

    nearest_.resize(k);
    for (int i = 0; i < k; ++i) nearest_[i] = static_cast<int>(shortest(seeds_.data(), k, i));
    float mean = 0.0f;
    const float sd = variance(nearest_.data(), k, mean);
    if (!(sd < t)) return false;

    colorSeeds(k, mean);
    growRegions(k, D);
    return true;
}

void BubBase::buildSpacing(float D) {
    if (spacingD_ == D && !spacing_.empty()) return;
    spacingD_ = D;
    spacing_.assign(kComparisonLimit + 1 + kLanes, 1);
    // Entries below the threshold, counted with thresholds falling as j grows.
    int n = 0;
    for (int j = 1; j <= kComparisonLimit; ++j) {
        const int m = kComparisonLimit + 1 - j;  // the m of the j-th comparison
        const float thr = (static_cast<float>(m) * kSpacingSlope + 0.5f) * D;
        if (j == 1)
            while (n < bub_kSqrtEntries && bub_sqrt(n) < thr) ++n;
        else
            while (n > 0 && !(bub_sqrt(n - 1) < thr)) --n;
        spacing_[j] = static_cast<uint16_t>(n);
    }
}

// Seed placement. For candidate comparisons p = 0, 1, ... against the seeds
// placed so far, the j-th comparison of the attempt rejects the candidate when
// d2 < spacing_[j]; a candidate equal to seed p is rejected before p counts.
// Since spacing_ is never below 1, equality shows as d2 == 0 failing the same
// test, so one comparison per seed finds the first failing p; whether it
// counted follows from d2. The comparison that would push j past the limit
// accepts the candidate at once, unless it equals that seed.
void BubBase::placeSeeds(int k) {
    __extension__ typedef unsigned __int128 Wide;
    // A private copy of the process-wide generator keeps its positions in
    // registers through the loop; it goes back when the seeds are placed.
    QVRand rng;
    rng = qv_randInstance();
    seeds_.resize(k);
    seedRow_.assign(k + kLanes, 0);
    seedCol_.assign(k + kLanes, 0);
    const uint32_t rows = static_cast<uint32_t>(rowNum);
    const uint64_t rowsMagic = UINT64_MAX / rows + 1;  // exact remainder by multiplication
    int j = 0;                                         // comparisons of this attempt, across all seeds
    for (int i = 0; i < k; ++i) {
        for (;;) {
            const uint32_t r1 = rng.rand();  // the row is drawn first
            const int row = static_cast<int>((static_cast<Wide>(rowsMagic * r1) * rows) >> 64);
            const int col = static_cast<int>(rng.rand() % 11u);
            const int n = std::min(i, kComparisonLimit - j);  // comparisons that can count
            const int p = firstTooClose(seedRow_.data(), seedCol_.data(), spacing_.data() + j + 1, n, row, col);
            const int cand = row * kCols + col;
            if (p < n) {  // rejected: too close, or equal (then seed p did not count)
                j += p + (cand != seeds_[p]);
                continue;
            }
            if (n < i) {  // the next comparison passes the limit
                if (cand == seeds_[n]) {
                    j += n;
                    continue;
                }
                j = 0;
            } else {
                j += i;
            }
            seeds_[i] = cand;
            seedRow_[i] = static_cast<int16_t>(row);
            seedCol_[i] = static_cast<int16_t>(col);
            break;
        }
    }
    qv_randInstance() = rng;
}

void BubBase::colorSeeds(int k, float mean) {
    const float near = mean + mean;
    std::vector<uint8_t>& avoided = avoided_;
    for (int i = 0; i < k; ++i) {
        avoided.clear();
        for (int p = 0; p < i; ++p)
            if (distance(seeds_[i], seeds_[p]) < near) avoided.push_back(board[seeds_[p]]);
        int h = 0;
        for (int tries = 0; tries < 100; ++tries) {
            h = qv_randInt(0, colorKinds - 1);
            if (std::find(avoided.begin(), avoided.end(), h) == avoided.end()) break;
        }
        board[seeds_[i]] = static_cast<uint8_t>(h);
    }
}

void BubBase::growRegions(int k, float D) {
    const long long gap = static_cast<long long>(tune.hardMax) - hard;
    float R = ((D * 0.5f) + 0.1f) + static_cast<float>(gap * gap) * 0.00011f;
    if (R < 1.01f) R = 1.01f;
    const int w = static_cast<int>(ceilf(R));
    for (int i = 0; i < k; ++i) {
        const int cell = seeds_[i];
        const uint8_t color = board[cell];  // an earlier region may have recoloured the seed
        const int col = cell % kCols, row = cell / kCols;
        const int u = qv_randInt(0, 1), v = qv_randInt(0, 1), x = qv_randInt(0, 1), y = qv_randInt(0, 1);
        const int c0 = std::max(col - w - u, 0), c1 = std::min(col + w + x, kCols);
        const int r0 = std::max(row - w - v, 0), r1 = std::min(row + w + y, rowNum);
        for (int c = c0; c < c1; ++c) {
            for (int r = r0; r < r1; ++r) {
                const int q = r * kCols + c;
                if (!(distance(q, cell) < R)) continue;
                if (!isEmpty(board[q])) {
                    if (static_cast<int>(qv_rand() % 200u) < hard) board[q] = color;
                } else if (qv_rand() % 100u > 5u) {
                    board[q] = color;
                }
            }
        }
    }
}

float BubBase::distance(int a, int b) {
    const int dc = a % kCols - b % kCols, dr = a / kCols - b / kCols;
    return bub_sqrt(dc * dc + dr * dr);
}

float BubBase::shortest(const int* cells, int count, int index) const {
    float best = static_cast<float>(rowNum + kCols);
    for (int j = 0; j < count; ++j) {
        if (j == index) continue;
        const float d = distance(cells[index], cells[j]);
        if (d < best) best = d;
    }
    return best;
}

float BubBase::variance(const int* values, int count, float& mean) {
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) sum += static_cast<float>(values[i]);
    mean = sum / static_cast<float>(count);
    float sq = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float d = static_cast<float>(values[i]) - mean;
        sq += d * d;
    }
    return sqrtf(sq / static_cast<float>(count));
}
