// balance_play.h - one play of `hexpop-lab balance`: a level started on a
// fresh save and played by a player model through the real play scene on the
// headless harness, and what it recorded.
//
// A BalanceWorld is one process's engine: a headless harness at the design
// size, the built resources (and, when given, a tuning file served as the
// game's "qv.ini"), nothing drawn, no interstitial ads. Each play then starts
// from a fresh save: the record's defaults with every level open, hearts and
// gems to spare (an undo the model wants is bought with gems), the
// installation's seed offset, and the game's generator seeded by the play,
// so a play repeats.
// The level is opened as `hexpop --level N` opens it (the level-start
// panel's booster draw, nothing bought).
//
//   BalanceWorld world("build/res", "");
//   PlayResult r = world.play({.level = 4, .seedAdd = 100003}, model, 7);
//
// Dependencies: the harness, the resources and sprite sheets, the screens'
// routes, the play field, BalanceBot. Main thread only; one world a process
// (the engine's singletons are the process's).
#pragma once

#include <memory>  // Required for: the harness
#include <string>

#include "balance_bot.h"  // Required for: PlayerModel

namespace hx {
class Harness;
}

struct PlayTask {
    int level = 0;    // 0-based
    int seedAdd = 0;  // the installation's seed offset (GameData::seedAdd)
};

struct PlayResult {
    int level = 0;  // 0-based
    int seed = 0;   // index of the installation seed
    std::string model;
    int mode = 1;  // 0 time, 1 ball count, 2 moving
    bool won = false;
    bool timedOut = false;  // the play did not end within the bot's limit (counts as lost)
    int shots = 0;          // balls the level took (shots fired less shots undone)
    int budget = 0;         // the level's sendNum: balls, or the clock's units in time mode
    int stars = 0;          // 0 on a loss
    int score = 0, scoreFull = 0;
    float timeLeft = 0, timeTotal = 0;  // time mode: seconds on the clock when the board was cleared, and in all
    int swaps = 0, undos = 0;
    double cpuSeconds = 0;  // what the play cost
};

class BalanceWorld {
public:
    BalanceWorld(const std::string& resDir, const std::string& iniFile);  // ini "": the resources' own tuning
    ~BalanceWorld();
    bool ok() const;  // false: no harness (no renderer or save directory)
    PlayResult play(const PlayTask& task, const PlayerModel& model, unsigned botSeed);
    hx::Harness& harness() { return *harness_; }

private:
    void freshStart(const PlayTask& task, unsigned gameSeed);  // fresh save, the level's play scene running
    std::unique_ptr<hx::Harness> harness_;
};
