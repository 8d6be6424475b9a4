// Square roots of the squared index-space distances that the board can hold,
// exactly as sqrtf gives them (internal to the board library).
#pragma once

#include "board/bub_base.h"

// Largest squared distance between two plane cells: 10 columns, all plane rows.
inline constexpr int bub_kSqrtEntries =
    10 * 10 + (BubBase::kPlaneCells / BubBase::kCols) * (BubBase::kPlaneCells / BubBase::kCols) + 1;

float bub_sqrt(int d2);  // sqrtf((float)d2) for 0 <= d2 < bub_kSqrtEntries
