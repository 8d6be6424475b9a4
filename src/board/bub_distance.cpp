#include "bub_distance.h"

#include <array>  // Required for: std::array
#include <cmath>  // Required for: sqrtf

namespace {

const std::array<float, bub_kSqrtEntries> kRoots = [] {
    std::array<float, bub_kSqrtEntries> t{};
    for (int i = 0; i < bub_kSqrtEntries; ++i) t[i] = sqrtf(static_cast<float>(i));
    return t;
}();

}  // namespace

float bub_sqrt(int d2) { return kRoots[d2]; }
