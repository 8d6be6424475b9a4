// The rule book of one shot, resolved at once when the ball is fired:
//
//   1. the ball's byte goes into the landing cell (a landing under the last
//      row adds a row);
//   2. question marks around it are revealed, in neighbour order, before the
//      pop test, so a revealed bubble can join the group;
//   3. the pop rule of the ball: its same-coloured group of at least
//      clearNeed (ordinary), the best group over all colours (rainbow), or the
//      whole landing row (bomb);
//   4. when something popped, the fall rule: everything no longer hanging
//      from row 0 (after a bomb: everything below the landing row);
//   5. the end sweep: when few bubbles remain they all fall.
//
// Nothing is removed here: freshMark and loneMark carry the result, record()
// saves the shot for undo, and the caller empties the marked cells.
#include <algorithm>  // Required for: std::fill, std::swap
#include <bit>        // Required for: std::popcount

#include "board/bub_base.h"
#include "board/qv_rand.h"

namespace {

void clear(BubBase::Plane& p) { std::fill(p.begin(), p.end(), 0); }

}  // namespace

bool BubBase::canLand(int cell) const { return cell >= 0 && cell < kCells && isEmpty(board[cell]); }

int BubBase::runSend(int cell) {
    if (!canLand(cell)) return -1;
    std::fill(unknowColor.begin(), unknowColor.end(), kEmpty);
    unknowOpened = false;
    lineOld();
    sendPos = cell;
    becomeSend(cell, static_cast<uint8_t>(oldLines[0]));
    if (unknowOn) {
        int nb[6];
        const int n = round(nb, cell, false);
        for (int i = 0; i < n; ++i) {
            if (board[nb[i]] != kUnknow) continue;
            const auto c = static_cast<uint8_t>(qv_rand() % static_cast<unsigned>(colorKinds));
            board[nb[i]] = c;
            unknowColor[nb[i]] = c;
            unknowOpened = true;
        }
    }
    const int popped = freshBySend(cell);
    if (popped > 0) freshByLone(cell);
    int remaining = 0;
    quikFresh(remaining);
    return popped;
}

void BubBase::lineOld() {
    oldLines[0] = lines[0];
    oldLines[1] = lines[1];
}

void BubBase::becomeSend(int cell, uint8_t byte) {
    board[cell] = byte;
    rowAdded = cell / kCols >= rowNum;
    if (rowAdded) ++rowNum;
}

int BubBase::freshBySend(int cell) {
    clear(loneMark);
    if (oldLines[0] == kBomb) return freshByBoom(cell);
    if (oldLines[0] == kRainbow) return freshByColor(cell);
    return popGroup(cell);
}

// The same-coloured group of the landing cell goes into freshMark when it has
// at least clearNeed bubbles; otherwise nothing pops.
int BubBase::popGroup(int cell) {
    clear(freshMark);
    clear(seen);
    int count = 0;
    recurFresh(freshMark, seen, cell, count);
    if (count >= tune.clearNeed) return count;
    clear(freshMark);
    return 0;
}

int BubBase::freshByColor(int cell) {
    int best = 0, bestSize = -1;
    for (int i = 0; i < colorKinds; ++i) {
        board[cell] = static_cast<uint8_t>(i);
        Plane mark{}, scratch{};
        int size = 0;
        recurFresh(mark, scratch, cell, size);
        if (size > bestSize) {  // equal sizes: the lower colour stays
            best = i;
            bestSize = size;
        }
    }
    board[cell] = static_cast<uint8_t>(best);
    return popGroup(cell);
}

int BubBase::freshByBoom(int cell) {
    clear(freshMark);
    const int first = cell / kCols * kCols;
    int count = 0;
    for (int q = first; q < first + kCols; ++q) {
        if (isEmpty(board[q])) continue;
        freshMark[q] = 1;
        ++count;
    }
    return count;
}

int BubBase::quikFresh(int& remaining) {
    int count = 0;
    unsigned colors = 0;
    for (int q = 0; q < kCells; ++q) {
        if (isEmpty(board[q]) || freshMark[q] || loneMark[q]) continue;
        ++count;
        if (board[q] < colorKinds) colors |= 1u << board[q];
    }
    if (static_cast<float>(count) > static_cast<float>(colorKinds) / 1.4f + 1.9f) {
        remaining = count;
        return std::popcount(colors);
    }
    for (int q = 0; q < kCells; ++q)
        if (!isEmpty(board[q]) && !freshMark[q]) loneMark[q] = 1;
    remaining = 0;
    return 0;
}

int BubBase::record(int score, int height) {
    ShotRecord r;
    r.queue = static_cast<int8_t>(oldLines[0] * kCols + oldLines[1]);
    r.score = score;
    r.height = height;
    r.cells.push_back(sendPos);
    r.bytes.push_back(board[sendPos]);
    int count = 0;
    for (int q = 0; q < kCells; ++q) {
        if (!freshMark[q] && !loneMark[q]) continue;
        ++count;
        if (q == sendPos) continue;
        r.cells.push_back(q);
        r.bytes.push_back(board[q]);
    }
    history_.push_back(std::move(r));
    return count;
}

void BubBase::recordUnknow(const Plane& plane) {
    if (history_.empty()) return;
    std::vector<int>& reveals = history_.back().reveals;
    reveals.clear();
    for (int q = 0; q < kCells; ++q)
        if (!isEmpty(plane[q])) reveals.push_back(q);
}

// Results: the emptied landing cell when the shot removed nothing else; -2
// when one cell came back or a lone bomb has nothing to show; -1 when several
// came back or there is no history.
int BubBase::undo(int& score) {
    if (history_.empty()) return -1;
    const ShotRecord& r = history_.back();
    score = r.score;
    lines[0] = r.queue / kCols;
    lines[1] = r.queue % kCols;
    const size_t L = r.bytes.size();
    if (L == 1) {
        board[r.cells[0]] = kEmpty;
        return r.bytes[0] == kBomb ? -2 : r.cells[0];
    }
    for (size_t i = 1; i < L; ++i) board[r.cells[i]] = r.bytes[i];
    return L == 2 ? -2 : -1;
}

void BubBase::undoPop() {
    if (!history_.empty()) history_.pop_back();
}

bool BubBase::undoShot(int& score, int& height) {
    if (history_.empty()) return false;
    undo(score);
    const std::vector<int>& reveals = history_.back().reveals;
    for (auto it = reveals.rbegin(); it != reveals.rend(); ++it) board[*it] = kUnknow;
    height = history_.back().height;
    undoPop();
    const int a = newH() + 1;
    linesCand(a);
    rowNum = a - 1;
    linesRand();
    return true;
}

void BubBase::runLine(int row, int& bombsLeft, int shotsLeft) {
    linesCand(row);
    linesRand();
    if (tune.boomMax > 0) linesBoom(bombsLeft, shotsLeft);
    linesFresh();
}

void BubBase::linesBoom(int& bombsLeft, int shotsLeft) {
    const int used = sendNum - shotsLeft;
    const BubXY a = tune.boomA, a2 = tune.boomA2;
    bool given = false;
    if (a.x * sendNum / 100 < used && used < a.y * sendNum / 100 && bombsLeft == tune.boomMax) {
        if (static_cast<int>(qv_rand() % 100u) < tune.boomR) {
            --bombsLeft;
            lines[2] = kBomb;
            given = true;
        }
    }
    if (!given && a2.x * sendNum / 100 < used && used < sendNum * a2.y / 100 && bombsLeft == tune.boomMax - 1) {
        if (static_cast<int>(qv_rand() % 100u) < tune.boomR2) {
            --bombsLeft;
            lines[2] = kBomb;
        }
    }
    if (tune.boomReady != 0) lines[2] = kBomb;
}

void BubBase::linesFresh() {
    lines[0] = lines[1];
    lines[1] = lines[2];
    lines[2] = lines[3];
}

void BubBase::linesTrans() { std::swap(lines[0], lines[1]); }

const std::vector<int>& BubBase::lastReveals() const {
    static const std::vector<int> none;
    return history_.empty() ? none : history_.back().reveals;
}
