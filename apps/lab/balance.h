// balance.h - `hexpop-lab balance`: the difficulty curve as player models
// meet it. Every level of a range is played on the real play field, headless,
// by each model over N installations (seed offsets), in worker processes, and
// the tool prints per level and per chapter: win rate, the budget used, the
// share of three-star and one-star wins, the score against the full score and
// the time left, for each model.
//
//   hexpop-lab balance --from 1 --to 225 --seeds 12 --models expert,player,beginner
//   hexpop-lab balance --from 1 --to 10 --seeds 2 --model careful:1:3:1:1 --json
//   hexpop-lab balance --replay plays.json            the tables again from --json's play lines
//
// Worker processes: J forked workers (default: the cores this process may
// run on), each with one headless harness (the engine's singletons are per
// process), take plays off a shared counter and send each result back
// through one pipe as a JSON line (a line is written whole, shorter than the
// pipe's atomic size). The results do not depend on J: each play seeds the
// game's generator and the bot's own from its level, seed and model.
//
// Dependencies: balance_play (the plays), balance_report (the tables), the
// plot (balance_plot.h). POSIX (fork, pipe, mmap).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "balance_bot.h"  // Required for: PlayerModel

struct BalanceOptions {
    int from = 1, to = 225;  // levels as the player counts them
    int seeds = 12;          // installations: seed offsets (seed + 1) x kSeedStep
    std::vector<PlayerModel> models;
    int jobs = 0;  // 0: the cores this process may use
    bool json = false;
    std::string plot;    // a PNG to draw, or ""
    std::string res;     // the resource directory (default: the installed game's, else the build's)
    std::string ini;     // a tuning file to play with instead of the resources' ("" none)
    std::string replay;  // --json output to report on instead of playing ("" play)
};

constexpr int kSeedStep = 100003;  // apart by more than the levels, so no two plays share a board seed (level + offset)

extern const char* const kBalanceUsage;                                // the command's lines of hexpop-lab's usage
PlayerModel balance_namedModel(const std::string& name, bool& known);  // expert, player or beginner

// Runs `hexpop-lab balance` on its arguments (after the command word).
// Returns the exit status: 0 done, 1 plays failed (a worker died, a plot
// could not be drawn), 2 refused (the reason on `err`).
int balanceMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
