/*
 * Turns the results of a balance run into text tables and JSON lines, and reads the run and play
 * lines back. balance_tally picks one model's plays on a range of levels and feeds them to
 * BalanceTally::add, whose sums the getters divide into rates; both printers build their rows from
 * such tallies. A rate with nothing to divide by is nullopt, shown as "-" in a table and as null
 * in JSON. Plays carry levels from 0, while run ranges, tables and JSON count from 1, so the shift
 * by one happens wherever the two meet.
 */
#include "balance_report.h"

#include <algorithm>  // Required for: std::sort, std::max_element
#include <cstdio>     // Required for: std::snprintf (table cells)
#include <cstdlib>    // Required for: std::strtod
#include <ostream>
#include <sstream>  // Required for: the run line's models

#include "json_line.h"

namespace {

// Anything but 0 and 1 comes out as "moving", so the mode has to be valid before it gets here.
const char* modeWord(int mode) { return mode == 0 ? "time" : mode == 1 ? "count" : "moving"; }

// The -1 for an unknown word makes balance_playFromJson reject the line.
int modeOfWord(const std::string& w) { return w == "time" ? 0 : w == "count" ? 1 : w == "moving" ? 2 : -1; }

// A win's share of the budget: the balls fired, or in time mode the clock run down.
double budgetUsed(const PlayResult& r) {
    // With 120 s on the clock and 30 s left this is 1 - 30/120 = 0.75; without a clock it is 0
    // instead of a division by zero.
    if (r.mode == 0) return r.timeTotal > 0 ? 1 - r.timeLeft / r.timeTotal : 0;
    return r.budget > 0 ? static_cast<double>(r.shots) / r.budget : 0;
}

// part is a double, so 3 of 4 gives 0.75 and not an integer 0. The nullopt keeps "nothing to
// measure" apart from a real rate of 0.
std::optional<double> share(double part, int whole) {
    if (whole == 0) return std::nullopt;
    return part / whole;
}

// The raw text of a key's value in one of our own lines ("" when missing).
std::string field(const std::string& line, const std::string& key) {
    // The quotes and the colon are part of the search text, so "model" does not match "models".
    // The first match in the line counts.
    const std::string k = "\"" + key + "\":";
    const size_t at = line.find(k);
    if (at == std::string::npos) return "";
    const size_t from = at + k.size();
    if (line.compare(from, 1, "\"") == 0) {  // a string: our words hold no quote or escape
        const size_t close = line.find('"', from + 1);
        return close == std::string::npos ? "" : line.substr(from + 1, close - from - 1);
    }
    // A bare value runs up to the next comma or brace: budget in {"budget":30,"kind":"play"} gives
    // 30.
    size_t end = from;
    while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
    return line.substr(from, end - from);
}

// A missing key gives an empty text, which strtod turns into 0, so the caller cannot tell it from
// a written 0.
double number(const std::string& line, const std::string& key) {
    return std::strtod(field(line, key).c_str(), nullptr);
}

std::string percent(std::optional<double> v) {
    if (!v) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", *v * 100);
    return text;
}

std::string ratio(std::optional<double> v) {
    if (!v) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", *v);
    return text;
}

// Pads on the left. A text as wide as the cell or wider is returned whole, which also keeps the
// unsigned subtraction from wrapping around.
std::string cell(const std::string& text, int width) {
    return text.size() >= static_cast<size_t>(width) ? text : std::string(width - text.size(), ' ') + text;
}

// The mode most plays of a level had (the mode is drawn per installation).
int commonMode(const BalanceRun& run, int level) {
    int count[3] = {};
    for (const PlayResult& r : run.plays)
        if (r.level + 1 == level && r.mode >= 0 && r.mode <= 2) ++count[r.mode];
    // max_element returns the first of equal maxima, so a tie goes to the lower mode number and a
    // level without plays counts as time.
    return static_cast<int>(std::max_element(count, count + 3) - count);
}

std::string columns(const BalanceTally& t) {
    // Six cells of 6 characters make the 36 that model names and the by-mode texts are padded to.
    return cell(percent(t.winRate()), 6) + cell(percent(t.meanBudgetUsed()), 6) + cell(percent(t.threeStarShare()), 6) +
           cell(percent(t.oneStarShare()), 6) + cell(ratio(t.meanScoreRatio()), 6) + cell(percent(t.meanTimeLeft()), 6);
}

std::string header(const BalanceRun& run, const std::string& first) {
    std::string line = first;
    for (const std::string& m : run.models) line += " | " + m + std::string(m.size() < 36 ? 36 - m.size() : 0, ' ');
    line += "\n" + std::string(first.size(), ' ');
    for (size_t i = 0; i < run.models.size(); ++i) line += " | " + std::string("  win  used    3*    1* score  time");
    return line + "\n";
}

void tallyJson(JsonLine& j, const BalanceTally& t) {
    // An absent rate is still written, as null, so every tally yields the same keys. The casts to
    // void give both arms of the ?: one type and drop the returned reference.
    const auto put = [&j](const char* key, std::optional<double> v) { v ? (void)j.real(key, *v) : (void)j.null(key); };
    j.num("plays", t.plays);
    put("winRate", t.winRate());
    put("budgetUsed", t.meanBudgetUsed());
    put("threeStarShare", t.threeStarShare());
    put("oneStarShare", t.oneStarShare());
    put("scoreRatio", t.meanScoreRatio());
    put("timeLeft", t.meanTimeLeft());
}

// v is a copy, so the caller's list keeps its order. It must not be empty, as n = 0 would index
// before the first element. {0.5, 0.9, 0.7} gives 0.7 and {0.4, 0.6} gives 0.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

// [SECTION] Tallies

void BalanceTally::add(const PlayResult& r) {
    ++plays;
    // A lost play counts in plays alone; the sums below cover wins, so the getters other than
    // winRate divide by wins or timeWins.
    if (!r.won) return;
    ++wins;
    threeStars += r.stars >= 3;
    oneStars += r.stars == 1;
    // The :: reaches the free function; inside the class the plain name is the member sum.
    budgetUsed += ::budgetUsed(r);
    const double s = r.scoreFull > 0 ? static_cast<double>(r.score) / r.scoreFull : 0;
    scoreRatio += s;
    winScores.push_back(s);
    // Time-mode wins have their own divisor: three wins, one of them in time mode with half its
    // clock left, give a mean of 0.5 and not 0.17.
    if (r.mode == 0 && r.timeTotal > 0) {
        ++timeWins;
        timeLeft += r.timeLeft / r.timeTotal;
    }
}

std::optional<double> BalanceTally::winRate() const { return share(wins, plays); }
std::optional<double> BalanceTally::threeStarShare() const { return share(threeStars, wins); }
std::optional<double> BalanceTally::oneStarShare() const { return share(oneStars, wins); }
std::optional<double> BalanceTally::meanBudgetUsed() const { return share(budgetUsed, wins); }
std::optional<double> BalanceTally::meanScoreRatio() const { return share(scoreRatio, wins); }
std::optional<double> BalanceTally::meanTimeLeft() const { return share(timeLeft, timeWins); }

// Walks all plays of the run on every call, once for each table cell group. A range without
// matching plays gives an empty tally.
BalanceTally balance_tally(const BalanceRun& run, const std::string& model, int first, int last, int mode) {
    BalanceTally t;
    for (const PlayResult& r : run.plays)
        if (r.model == model && r.level + 1 >= first && r.level + 1 <= last && (mode < 0 || r.mode == mode)) t.add(r);
    return t;
}

// [SECTION] Play lines

std::string balance_playJson(const PlayResult& r) {
    // The keys have to stay in step with balance_playFromJson. The clock is rounded to 2 digits
    // and the CPU time to 3, so a play read back may differ slightly there.
    JsonLine j;
    j.str("kind", "play")
        .num("level", r.level + 1)
        .num("seed", r.seed)
        .str("model", r.model)
        .str("mode", modeWord(r.mode))
        .boolean("won", r.won)
        .boolean("timedOut", r.timedOut)
        .num("shots", r.shots)
        .num("budget", r.budget)
        .num("stars", r.stars)
        .num("score", r.score)
        .num("scoreFull", r.scoreFull)
        .real("timeLeft", r.timeLeft, 2)
        .real("timeTotal", r.timeTotal, 2)
        .num("swaps", r.swaps)
        .num("undos", r.undos)
        .real("cpuSeconds", r.cpuSeconds, 3);
    return j.text();
}

bool balance_runFromJson(const std::string& line, BalanceRun& run) {
    // A line of another kind leaves run untouched. A run line replaces jobs, wall time and models,
    // but from, to and plays stay as they were, since the line does not hold them.
    if (field(line, "kind") != "run") return false;
    run.jobs = static_cast<int>(number(line, "jobs"));
    run.wallSeconds = number(line, "wallSeconds");
    run.models.clear();
    std::istringstream models(field(line, "models"));
    for (std::string m; std::getline(models, m, ',');) run.models.push_back(m);
    return true;
}

std::optional<PlayResult> balance_playFromJson(const std::string& line) {
    if (field(line, "kind") != "play") return std::nullopt;
    PlayResult r;
    r.level = static_cast<int>(number(line, "level")) - 1;
    // A double holds every 32-bit integer exactly, so the detour through number() loses nothing.
    r.seed = static_cast<int>(number(line, "seed"));
    r.model = field(line, "model");
    r.mode = modeOfWord(field(line, "mode"));
    r.won = field(line, "won") == "true";
    r.timedOut = field(line, "timedOut") == "true";
    r.shots = static_cast<int>(number(line, "shots"));
    r.budget = static_cast<int>(number(line, "budget"));
    r.stars = static_cast<int>(number(line, "stars"));
    r.score = static_cast<int>(number(line, "score"));
    r.scoreFull = static_cast<int>(number(line, "scoreFull"));
    r.timeLeft = static_cast<float>(number(line, "timeLeft"));
    r.timeTotal = static_cast<float>(number(line, "timeTotal"));
    r.swaps = static_cast<int>(number(line, "swaps"));
    r.undos = static_cast<int>(number(line, "undos"));
    r.cpuSeconds = number(line, "cpuSeconds");
    // A line without a level reads as 0 and so ends up at -1 here. Other missing numbers pass as
    // 0, missing flags as false.
    if (r.level < 0 || r.model.empty() || r.mode < 0) return std::nullopt;
    return r;
}

// [SECTION] Tables

void balance_printTables(const BalanceRun& run, std::ostream& out) {
    out << "Per level (win: wins of plays; used: budget used by the wins; 3* and 1*: shares of the wins;\n"
           "score: winning score / full score; time: clock left by time-mode wins)\n\n"
        << header(run, "level mode  ");
    for (int lv = run.from; lv <= run.to; ++lv) {
        std::string line = cell(std::to_string(lv), 5) + " " + modeWord(commonMode(run, lv));
        // Five columns of level, a space and at most six of mode word fill the 12 of the heading,
        // so the count cannot go below 0 for levels of up to five digits.
        line += std::string(12 - line.size(), ' ');
        for (const std::string& m : run.models) line += " | " + columns(balance_tally(run, m, lv, lv));
        out << line << "\n";
    }
    out << "\nPer chapter, and the win rate by mode\n\n" << header(run, "chapter      ");
    // Integer division gives the chapter from 0: levels 40 to 100 run from 39 / 45 = 0 to 99 / 45
    // = 2, printed as chapters 1 to 3.
    for (int c = (run.from - 1) / kChapterLevels; c <= (run.to - 1) / kChapterLevels; ++c) {
        // Clips the chapter to the run: levels 40 to 100 give 40-45, 46-90 and 91-100.
        const int first = std::max(run.from, c * kChapterLevels + 1), last = std::min(run.to, (c + 1) * kChapterLevels);
        std::string line = cell(std::to_string(c + 1), 2) + " (" + std::to_string(first) + "-" + std::to_string(last) + ")";
        line += std::string(line.size() < 13 ? 13 - line.size() : 0, ' ');
        std::string modes = std::string(13, ' ');
        for (const std::string& m : run.models) {
            line += " | " + columns(balance_tally(run, m, first, last));
            std::string byMode;
            // Three rates of 100% take 9 + 10 + 11 characters and two gaps of 2, so at 34 the text
            // fits into 36.
            for (int mode = 0; mode < 3; ++mode)
                byMode += std::string(mode ? "  " : "") + modeWord(mode) + " " +
                          percent(balance_tally(run, m, first, last, mode).winRate());
            modes += " | " + byMode + std::string(byMode.size() < 36 ? 36 - byMode.size() : 0, ' ');
        }
        out << line << "\n" << modes << "\n";
    }
    out << "\nWhole range\n";
    for (const std::string& m : run.models) {
        // A model without a win has no winScores; the checks below then print "-", as there is
        // neither a smallest element nor a median.
        const BalanceTally t = balance_tally(run, m, run.from, run.to);
        out << "  " << m << ": win " << percent(t.winRate()) << ", three stars on " << percent(t.threeStarShare())
            << " of the wins, one star on " << percent(t.oneStarShare()) << "; winning score / full score lowest "
            << ratio(t.winScores.empty() ? std::nullopt
                                         : std::optional<double>(*std::min_element(t.winScores.begin(), t.winScores.end())))
            << ", median " << ratio(t.winScores.empty() ? std::nullopt : std::optional<double>(median(t.winScores))) << "\n";
    }
    double cpu = 0;
    for (const PlayResult& r : run.plays) cpu += r.cpuSeconds;
    char timing[160];
    // The CPU time is the mean over the plays of all models; a run without plays shows 0.00
    // instead of dividing by zero.
    std::snprintf(timing, sizeof timing, "%zu plays, %.0f s wall time on %d workers, %.2f s of CPU a play\n",
                  run.plays.size(), run.wallSeconds, run.jobs, run.plays.empty() ? 0.0 : cpu / run.plays.size());
    out << timing;
}

void balance_printJson(const BalanceRun& run, std::ostream& out) {
    // Joined in column order with the comma at which balance_runFromJson splits, so a model's name
    // must not hold one.
    std::string models;
    for (const std::string& m : run.models) models += (models.empty() ? "" : ",") + m;
    out << JsonLine()
               .str("kind", "run")
               .num("jobs", run.jobs)
               .str("models", models)
               .real("wallSeconds", run.wallSeconds, 1)
               .text()
        << "\n";
    for (const PlayResult& r : run.plays) out << balance_playJson(r) << "\n";
    // Each level and model gets its line even without plays: plays is then 0 and the rates are
    // null.
    for (int lv = run.from; lv <= run.to; ++lv)
        for (const std::string& m : run.models) {
            JsonLine j;
            j.str("kind", "level").num("level", lv).str("mode", modeWord(commonMode(run, lv))).str("model", m);
            tallyJson(j, balance_tally(run, m, lv, lv));
            out << j.text() << "\n";
        }
    for (int c = (run.from - 1) / kChapterLevels; c <= (run.to - 1) / kChapterLevels; ++c)
        for (const std::string& m : run.models) {
            const int first = std::max(run.from, c * kChapterLevels + 1), last = std::min(run.to, (c + 1) * kChapterLevels);
            JsonLine j;
            j.str("kind", "chapter").num("chapter", c + 1).num("from", first).num("to", last).str("model", m);
            tallyJson(j, balance_tally(run, m, first, last));
            for (int mode = 0; mode < 3; ++mode) {
                const std::optional<double> w = balance_tally(run, m, first, last, mode).winRate();
                const std::string key = std::string("winRate.") + modeWord(mode);
                w ? (void)j.real(key, *w) : (void)j.null(key);
            }
            out << j.text() << "\n";
        }
    for (const std::string& m : run.models) {
        const BalanceTally t = balance_tally(run, m, run.from, run.to);
        JsonLine j;
        j.str("kind", "model").str("model", m);
        tallyJson(j, t);
        // Both keys are written for a model without wins too, so a reader finds the same keys on
        // every model line.
        if (t.winScores.empty()) j.null("lowestWinScore").null("medianWinScore");
        else
            j.real("lowestWinScore", *std::min_element(t.winScores.begin(), t.winScores.end())).real("medianWinScore", median(t.winScores));
        out << j.text() << "\n";
    }
}
