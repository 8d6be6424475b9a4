// qv_rand.h - the seeded random generator behind every random choice of the game.
//
// QVRand is an additive lagged-Fibonacci generator of degree 31 and separation 3
// (the type-3 table generator of the BSD random(3) family, with its initial
// table) and a seeding rule of its own. Boards are generated from it, so its
// sequence is fixed bit for bit: same seed, same boards, on every machine.
//
// The qv_rand* free functions drive the one process-wide instance: the level
// generator seeds it from the level number and every later draw of the game
// continues that sequence. Private instances (`QVRand r;`) never disturb it.
//
// Dependencies: C++ standard library; qvcore for the clock (seedNow only).
// Threads: main thread only, no locking.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class QVRand {
public:
    static constexpr int kDegree = 31;        // table words
    static constexpr int kStatusBytes = 128;  // 4-byte positions word + 31 words

    QVRand();                                // initial table, front 3, rear 0; snapshot = that status
    QVRand& operator=(const QVRand& other);  // copies table and positions; keeps this snapshot
    QVRand(const QVRand& other) = default;

    void seed(unsigned int s);  // reseed: table from s & 0x7FFFFFFF; snapshot untouched
    void seedNow();             // reseed from the wall clock
    void reset();               // status of a newly constructed generator; snapshot untouched

    unsigned int rand() {  // one step: 0 .. 2^31-1
        table_[front_] += table_[rear_];
        const unsigned int out = table_[front_] >> 1;
        if (++front_ == kDegree) front_ = 0;
        if (++rear_ == kDegree) rear_ = 0;
        return out;
    }
    int randInt(int a, int b);          // closed range, bounds in either order; exactly one draw
    float randFloat(float a, float b);  // closed range, multiples of 0.001 except where clamped; one draw

    std::vector<uint8_t> getStatus() const;              // 128 bytes, little-endian: (front<<16 | rear), words 0..30
    bool setStatus(const std::vector<uint8_t>& record);  // false (state untouched) unless 128 bytes, positions <= 30
    void saveStatus();                                   // snapshot := getStatus()
    void restoreStatus();                                // setStatus(snapshot)

private:
    std::array<uint32_t, kDegree> table_;
    int front_ = 3;
    int rear_ = 0;
    std::vector<uint8_t> snapshot_;
};

// The process-wide generator: exists from load, starts in the constructed state.
QVRand& qv_randInstance();                             // the instance itself (for tests and tools)
void qv_randSeed(unsigned int s);                      // seed(s)
unsigned int qv_rand();                                // rand()
void qv_randSeedNow();                                 // seedNow()
int qv_randInt(int a, int b);                          // randInt(a, b)
float qv_randFloat(float a, float b);                  // randFloat(a, b)
std::vector<uint8_t> qv_randGetStatus();               // getStatus()
bool qv_randSetStatus(const std::vector<uint8_t>& r);  // setStatus(r)
void qv_randReset();                                   // back to the constructed state
