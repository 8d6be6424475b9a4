// bub_base.h - the engine-free board model: level generation and shot rules.
//
// A level is never stored: its board is generated from the level number plus
// the installation's seed offset `seedAdd`, by reseeding the process-wide
// QVRand and drawing from it in one fixed order. The shot rules continue the
// same sequence. Anything that draws in another order makes other boards, so
// every function below that draws says so.
//
// Geometry: 11 columns, up to 64 rows, cell = row * 11 + column, row 0 at the
// top; odd rows sit half a cell to the right. Cell bytes: 0..6 colours,
// 7 rainbow ball, 8 bomb, 9 question mark, top bit set = empty (255 written).
//
// Level start, in this order:   initBase(level); fresh1st(); setUnknow(...)
// One shot, in this order:       runSend(cell); record(score, height);
//                                recordUnknow(unknowColor); freshYX();
//                                h = newH(); isOK(); runLine(h, boomLeft, shotsLeft);
//                                ... then rowNum = h
// Undo of a shot:                undoShot() (the whole sequence, see below)
//
// Arithmetic is IEEE single precision operation by operation, truncated toward
// zero on conversion; the build forbids contraction and excess precision.
//
// Dependencies: qvcore (INI store, message boxes), board/qv_rand. No engine.
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/bub_tuning.h"

class BubBase {
public:
    static constexpr int kCols = 11;
    static constexpr int kMaxRows = 64;
    static constexpr int kCells = kCols * kMaxRows;  // 704 cells of the board
    // The planes carry two always-empty rows under the board, so that the
    // walks that start below the last row (refill and undo) stay inside them.
    static constexpr int kPlaneCells = kCells + 2 * kCols;
    static constexpr uint8_t kEmpty = 255;
    static constexpr uint8_t kRainbow = 7;
    static constexpr uint8_t kBomb = 8;
    static constexpr uint8_t kUnknow = 9;

    using Plane = std::array<uint8_t, kPlaneCells>;

    static bool isEmpty(uint8_t b) { return (b & 0x80) != 0; }
    static int byteScore(uint8_t b);  // score of a bubble: 8 12 13 15 17 18 20 for colours, 10 rainbow, 9 bomb, 11 question mark; 0 empty

    // [SECTION] Inputs set by the caller before the level start
    int seedAdd = 0;     // the installation's seed offset
    int openLevels = 0;  // levels whose lvStar is 0 or more (the bomb draw depends on it)

    // [SECTION] Planes (indexed by cell)
    Plane board;        // cell bytes
    Plane unknowColor;  // colour the last shot gave each question mark it revealed; 255 elsewhere
    Plane freshMark;    // 1 = pops in the shot being resolved
    Plane loneMark;     // 1 = falls
    Plane rayMark;      // 1 = bubble touching the open space below the board
    Plane sendMark;     // 1 = bubble a shot can reach
    Plane seen;         // scratch plane of the walks

    // [SECTION] Level fields
    BubTuning tune;      // read by baseINI(); boomMax may be switched off per level
    int level = 0;       // 0-based level number of the running level
    int rowNum = 0;      // rows in use
    int hard = 0;        // difficulty
    int colorKinds = 0;  // colours in play, colours 0 .. colorKinds-1
    int sendPos = 0;     // cell of the last landing
    int sendNum = 0;     // shot budget (balls, or time units in time mode)
    int seedCount = 0;   // seeds of the generator (k)
    int attempts = 0;    // setBoard calls of the last level start
    int lines[4] = {};   // queue: launcher ball, next ball, two candidates
    int oldLines[2] = {};
    bool rowAdded = false;
    bool unknowOn = false;
    bool unknowOpened = false;
    int boomLeft = 0;  // bombs that may still be handed out
    int mode = 1;      // 0 time, 1 ball count, 2 moving
    bool doubleScore = false;
    int scoreFull = 0;  // 100 % score of the level
    int bonusFactor = 0;

    BubBase();

    // [SECTION] Level start (draws)
    void initBase(int level);     // baseINI() + startLevel(level)
    void baseINI();               // reads `tune` from the INI store; mends values that would crash, with a message box
    void startLevel(int level);   // levelParams() + generate() with the current `tune`
    void levelParams(int level);  // seeds QVRand with level + seedAdd; hard, colours, rows, shots, seed count
    bool generationFinishes() const;      // false when seedCount exceeds the cells of the rows (placement never ends)
    void generate();                      // repeats setBoard with a loosening threshold until one is accepted
    bool setBoard(int k, float t);        // one generation attempt; true when the board was accepted and written
    static float threshold(int attempt);  // acceptance threshold of the n-th attempt (1-based): 0.05 + n x 0.001 in floats
    const std::vector<int>& lastSeeds() const { return seeds_; }  // seed cells of the last attempt, in placement order
    int fresh1st();  // clean-up after generation; tutorial target cell or -1

    // View-side set-up draws, kept here without any engine.
    void setUnknow(bool enable, bool doubleScoreOn);  // question marks, mode, full score, bombs
    int calculateMode();                              // 0 time, 1 ball count, 2 moving (may draw)
    int calculateScore(int& bonus);                   // full score; writes the bonus factor
    bool calculateBoom();                             // whether bombs may come (may draw); switches boomMax off

    // [SECTION] Geometry and walks
    static float distance(int a, int b);                           // index-space distance, ignores the odd-row offset
    float shortest(const int* cells, int count, int index) const;  // distance to the nearest other entry
    static float variance(const int* values, int count, float& mean);  // standard deviation; writes the mean
    int round(int* out, int cell, bool closedBelow) const;  // neighbours (at most 6) in rule order; returns count
    void recurLone(Plane& mark, Plane& seenPlane, int cell);
    void recurRay(Plane& mark, Plane& seenPlane, int cell);
    void recurSend(Plane& mark, Plane& seenPlane, int cell);
    void recurFresh(Plane& mark, Plane& seenPlane, int cell, int& count);
    int freshByLone(int cell);  // marks falling bubbles in loneMark; returns their number
    void freshYX();             // empties every cell marked in freshMark or loneMark
    int newH() const;           // lowest non-empty row + 1; 0 for an empty board
    bool isOK() const;          // true when the board is cleared
    void linesCand(int row);    // rayMark and sendMark from the first cell of `row`
    void linesRand();           // draws lines[2] and lines[3] from the reachable bubbles (2 draws)

    // [SECTION] Shot rules
    bool canLand(int cell) const;  // an empty cell of rows 0..63: the only cells runSend accepts
    int runSend(int cell);  // places lines[0] at the cell and resolves the shot; popped cells (-1: refused, see canLand)
    void lineOld();
    void becomeSend(int cell, uint8_t byte);
    int freshBySend(int cell);
    int freshByColor(int cell);
    int freshByBoom(int cell);
    int quikFresh(int& remaining);      // end sweep; returns distinct colours left, or 0 when swept
    int record(int score, int height);  // pushes the shot on the history; returns removed cells
    void recordUnknow(const Plane& plane);
    int undo(int& score);  // restores board and lines[0..1]; -1 none/many restored, -2 one, or the emptied landing cell
    void undoPop();
    bool undoShot(int& score, int& height);  // the whole undo of one shot (draws 2); false without history
    bool canUndo() const { return !history_.empty(); }
    const std::vector<int>& lastReveals() const;  // question marks the shot on top of the history revealed, in cell order; empty without history
    void runLine(int row, int& bombsLeft, int shotsLeft);
    void linesBoom(int& bombsLeft, int shotsLeft);
    void linesFresh();
    void linesTrans();

private:
    struct ShotRecord {
        int8_t queue = 0;  // oldLines[0] * 11 + oldLines[1]
        int score = 0;
        int height = 0;
        std::vector<int> cells;      // landing cell, then removed cells in cell order
        std::vector<uint8_t> bytes;  // bytes of those cells before removal
        std::vector<int> reveals;    // question marks this shot revealed
    };
    std::vector<ShotRecord> history_;

    // Scratch of the generator, kept to avoid allocations per attempt.
    std::vector<int> seeds_;
    std::vector<int> nearest_;
    std::vector<int16_t> seedRow_;  // rows and columns of the seeds, padded for 8-lane reads
    std::vector<int16_t> seedCol_;
    std::vector<uint8_t> avoided_;
    std::vector<uint16_t> spacing_;  // per comparison count j: squared distance below which a candidate is too close
    float spacingD_ = 0.0f;          // the seed spacing D that spacing_ was built for
    void resetLevelState();
    void buildSpacing(float D);
    void placeSeeds(int k);
    void colorSeeds(int k, float mean);
    void growRegions(int k, float D);
    int popGroup(int cell);  // pop test of the landing cell's group
    int orphanMarks();       // the orphan rule: marks bubbles not hanging from row 0
};
