// Neighbourhood, the walks over it, and the clean-up pass after generation.
//
// The walks recurse once per visited cell (at most one level per plane cell).
// What they mark depends only on what is reachable, not on the visiting order.
#include <algorithm>  // Required for: std::fill

#include "board/bub_base.h"
#include "board/qv_rand.h"

namespace {

void clear(BubBase::Plane& p) { std::fill(p.begin(), p.end(), 0); }

}  // namespace

BubBase::BubBase() {
    for (Plane* p : {&board, &unknowColor}) std::fill(p->begin(), p->end(), kEmpty);
    for (Plane* p : {&freshMark, &loneMark, &rayMark, &sendMark, &seen}) clear(*p);
}

int BubBase::byteScore(uint8_t b) {
    static constexpr int kScores[10] = {8, 12, 13, 15, 17, 18, 20, 10, 9, 11};
    return b < 10 ? kScores[b] : 0;
}

// Order: below, above, right, left, diagonal below, diagonal above. "Below"
// exists inside the rows in use, and also for the last row when the walk is
// open below (the empty row under the board).
int BubBase::round(int* out, int cell, bool closedBelow) const {
    const int r = cell / kCols, c = cell % kCols;
    const bool below = r < rowNum - 1 || (!closedBelow && r == rowNum - 1);
    int n = 0;
    if (below) out[n++] = cell + kCols;
    if (r > 0) out[n++] = cell - kCols;
    if (c < kCols - 1) out[n++] = cell + 1;
    if (c > 0) out[n++] = cell - 1;
    if (r % 2 == 1 && c < kCols - 1) {
        if (below) out[n++] = cell + kCols + 1;
        if (r > 0) out[n++] = cell - kCols + 1;
    } else if (r % 2 == 0 && c > 0) {
        if (below) out[n++] = cell + kCols - 1;
        if (r > 0) out[n++] = cell - kCols - 1;
    }
    return n;
}

void BubBase::recurLone(Plane& mark, Plane& seenPlane, int cell) {
    seenPlane[cell] = 1;
    mark[cell] = 1;
    int nb[6];
    const int n = round(nb, cell, true);
    for (int i = 0; i < n; ++i) {
        const int q = nb[i];
        if (seenPlane[q]) continue;
        if (isEmpty(board[q]) || mark[q]) seenPlane[q] = 1;
        else recurLone(mark, seenPlane, q);
    }
}

void BubBase::recurRay(Plane& mark, Plane& seenPlane, int cell) {
    seenPlane[cell] = 1;
    int nb[6];
    const int n = round(nb, cell, false);
    for (int i = 0; i < n; ++i) {
        const int q = nb[i];
        if (seenPlane[q]) continue;
        if (isEmpty(board[q])) {
            recurRay(mark, seenPlane, q);
        } else {
            seenPlane[q] = 1;
            mark[q] = 1;
        }
    }
}

// A cell with bubbles on two separated sides is a gap a ball cannot pass: the
// walk continues through an empty cell only when every two bubbles around it
// lie within one column and one row of each other.
void BubBase::recurSend(Plane& mark, Plane& seenPlane, int cell) {
    seenPlane[cell] = 1;
    int nb[6];
    const int n = round(nb, cell, false);
    bool open = true;
    for (int i = 0; i < n && open; ++i) {
        if (isEmpty(board[nb[i]])) continue;
        for (int j = i + 1; j < n; ++j) {
            if (isEmpty(board[nb[j]])) continue;
            const int dc = nb[i] % kCols - nb[j] % kCols, dr = nb[i] / kCols - nb[j] / kCols;
            if (dc > 1 || dc < -1 || dr > 1 || dr < -1) {
                open = false;
                break;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const int q = nb[i];
        if (seenPlane[q]) continue;
        if (!isEmpty(board[q])) {
            seenPlane[q] = 1;
            mark[q] = 1;
        } else if (open) {
            recurSend(mark, seenPlane, q);
        }
    }
}

void BubBase::recurFresh(Plane& mark, Plane& seenPlane, int cell, int& count) {
    seenPlane[cell] = 1;
    mark[cell] = 1;
    ++count;
    const uint8_t color = board[cell];
    int nb[6];
    const int n = round(nb, cell, true);
    for (int i = 0; i < n; ++i) {
        const int q = nb[i];
        if (seenPlane[q]) continue;
        if (board[q] == color && color < kRainbow) recurFresh(mark, seenPlane, q, count);
        else seenPlane[q] = 1;
    }
}

int BubBase::orphanMarks() {
    clear(loneMark);
    clear(seen);
    const Plane saved = board;
    for (int q = 0; q < kPlaneCells; ++q)
        if (freshMark[q]) board[q] = kEmpty;
    for (int c = 0; c < kCols; ++c) {
        if (seen[c]) continue;
        if (isEmpty(board[c])) seen[c] = 1;
        else recurLone(loneMark, seen, c);
    }
    int count = 0;
    for (int q = 0; q < kPlaneCells; ++q) {
        const bool falls = !isEmpty(board[q]) && !loneMark[q];
        loneMark[q] = falls ? 1 : 0;
        count += falls;
    }
    board = saved;
    return count;
}

int BubBase::freshByLone(int cell) {
    if (oldLines[0] != kBomb) return orphanMarks();
    // Clearing a whole row cuts everything below it from row 0.
    clear(loneMark);
    int count = 0;
    for (int q = (cell / kCols + 1) * kCols; q < kPlaneCells; ++q) {
        if (isEmpty(board[q])) continue;
        loneMark[q] = 1;
        ++count;
    }
    return count;
}

void BubBase::freshYX() {
    for (int q = 0; q < kPlaneCells; ++q)
        if (freshMark[q] || loneMark[q]) board[q] = kEmpty;
}

int BubBase::newH() const {
    for (int q = kCells - 1; q >= 0; --q)
        if (!isEmpty(board[q])) return q / kCols + 1;
    return 0;
}

bool BubBase::isOK() const {
    for (int q = 0; q < kCells; ++q)
        if (!isEmpty(board[q])) return false;
    return true;
}

void BubBase::linesCand(int row) {
    const int start = row * kCols;
    if (start < 0 || start >= kPlaneCells) return;  // no walk can start outside the planes
    clear(rayMark);
    clear(seen);
    recurRay(rayMark, seen, start);
    clear(sendMark);
    clear(seen);
    recurSend(sendMark, seen, start);
}

void BubBase::linesRand() {
    uint8_t reachable[kPlaneCells];
    int n = 0;
    for (int q = 0; q < kPlaneCells; ++q)
        if (sendMark[q] && board[q] != kUnknow) reachable[n++] = board[q];
    if (n == 0) {
        lines[2] = lines[3] = 0;
        return;
    }
    lines[2] = reachable[qv_randInt(0, n - 1)];
    lines[3] = reachable[qv_randInt(0, n - 1)];
}

int BubBase::fresh1st() {
    clear(freshMark);
    clear(loneMark);
    int a = rowNum;
    if (orphanMarks() > 0) {
        freshYX();
        a = newH();
    }
    linesCand(a);
    linesRand();
    lines[0] = lines[2];
    lines[1] = lines[3];

    int result = -1;
    const int last = (rowNum - 1) * kCols;
    if (level == 0) {
        for (int c = 0; c < kCols; ++c) board[last + c] = static_cast<uint8_t>(lines[0]);
    } else if (level == 1) {
        if (lines[0] == lines[1]) {
            if (lines[0] < colorKinds - 1) lines[1] = lines[0] + 1;
            else lines[1] = lines[0] - qv_randInt(1, lines[0]);
        }
    } else if (level == 4) {
        const auto g = static_cast<uint8_t>(qv_rand() % static_cast<unsigned>(colorKinds));
        for (int c = 0; c < kCols; ++c) board[last + c] = g;
        if (rowNum >= 2)
            for (int c = 5; c < kCols; ++c) board[last - kCols + c] = g;
        const int m = g == 0 ? 1 : 0;
        const int m2 = m + 1 == g ? m + 2 : m + 1;
        board[last + 9] = static_cast<uint8_t>(m);
        board[last + 8] = static_cast<uint8_t>(m2);
        // The empty cell under the board that touches both of these bubbles.
        result = rowNum * kCols + (rowNum % 2 == 1 ? 8 : 9);
    }
    clear(freshMark);
    clear(loneMark);
    return result;
}
