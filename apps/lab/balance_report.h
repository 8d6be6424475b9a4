// balance_report.h - the tables and JSON lines of `hexpop-lab balance`, from
// the plays' results.
//
// Per level and model: win rate (wins / plays); budget used (wins only: the
// share of the level's balls fired in ball-count and moving mode, the share
// of the clock run down in time mode); the shares of wins with three stars
// and with one star; the score against the level's full score (wins); the
// time left (time-mode wins, share of the clock). Per chapter (45 levels, as
// the world map groups them) the same over its levels, and the win rate by
// mode. Per model the whole range: win rate, three-star share, and the lowest
// and median winning score ratio.
//
// JSON (--json): one object a line, keys in byte order: "kind" "run" (the
// workers, the models in column order and the wall time), "play" for each
// play by level, seed and model (what --replay reads back with the run line),
// then "level", "chapter" and "model" lines; a rate with no plays to measure
// it is null.
//
// Dependencies: balance_play (PlayResult), json_line. No engine.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "balance_play.h"  // Required for: PlayResult

constexpr int kChapterLevels = 45;  // levels of a chapter (a sun of the world map)

std::string balance_playJson(const PlayResult& r);                        // the play's line (level 1-based)
std::optional<PlayResult> balance_playFromJson(const std::string& line);  // a "play" line back; nullopt for any other line

struct BalanceRun {
    int from = 1, to = 225;           // levels as the player counts them
    std::vector<std::string> models;  // column order
    std::vector<PlayResult> plays;
    double wallSeconds = 0;
    int jobs = 0;
};

bool balance_runFromJson(const std::string& line, BalanceRun& run);  // a "run" line: its workers, models and wall time into run; false for any other line
void balance_printTables(const BalanceRun& run, std::ostream& out);  // for people
void balance_printJson(const BalanceRun& run, std::ostream& out);    // play lines, then the aggregates

// The sums behind a table's cell: the plays of one model on some levels.
struct BalanceTally {
    int plays = 0, wins = 0, threeStars = 0, oneStars = 0, timeWins = 0;
    double budgetUsed = 0, scoreRatio = 0, timeLeft = 0;  // sums over the wins (time left: time-mode wins)
    std::vector<double> winScores;                        // score / full score of each win

    void add(const PlayResult& r);
    std::optional<double> winRate() const;         // nullopt without plays
    std::optional<double> threeStarShare() const;  // of the wins; nullopt without wins
    std::optional<double> oneStarShare() const;
    std::optional<double> meanBudgetUsed() const;
    std::optional<double> meanScoreRatio() const;
    std::optional<double> meanTimeLeft() const;  // nullopt without time-mode wins
};

// The plays of `model` on levels first..last (1-based), of one mode (-1: all).
BalanceTally balance_tally(const BalanceRun& run, const std::string& model, int first, int last, int mode = -1);
