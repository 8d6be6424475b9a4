// balance.cpp - `hexpop-lab balance`: arguments, the worker processes and the
// output (see balance.h).
//
// Index of this file:
//   [SECTION] Models and arguments
//   [SECTION] Worker processes
//   [SECTION] balanceMain
#include "balance.h"

#include <sched.h>      // Required for: sched_getaffinity (the default number of workers)
#include <sys/prctl.h>  // Required for: prctl (workers end with the tool)
#include <sys/mman.h>   // Required for: mmap (the workers' shared counter)
#include <sys/wait.h>   // Required for: waitpid
#include <unistd.h>     // Required for: fork, pipe, read, write

#include <algorithm>   // Required for: std::find, std::min, std::max
#include <cctype>      // Required for: std::isalnum (model names)
#include <cerrno>      // Required for: errno (a read the signal broke)
#include <charconv>    // Required for: std::from_chars
#include <chrono>      // Required for: the wall time
#include <cmath>       // Required for: NAN (a level without wins)
#include <cstdlib>     // Required for: setenv
#include <filesystem>  // Required for: the installed resources
#include <fstream>     // Required for: --replay
#include <ostream>
#include <sstream>
#include <tuple>  // Required for: the plays' order

#include "balance_play.h"
#include "balance_report.h"
#include "balance_plot.h"  // Required for: balance_plot (--plot)

// Turns the arguments into a list of plays, has forked processes play them, and prints the
// gathered results. balanceMain parses the options, then fills one BalanceRun either from the
// workers (runPlays) or from a saved file (replay); the tables, the JSON and the plot all read
// that run and do not care where it came from. Workers share just a counter in mapped memory and
// the write end of a pipe. Bad arguments and a failed setup are thrown as Refused and end in
// status 2, while a failed worker or plot is passed back as false and ends in status 1.
const char* const kBalanceUsage =
    "  hexpop-lab balance [--from A --to B] [--seeds N] [--models M,M...] [--model NAME:AIM_DEG:SECONDS:SWAP:UNDO ...]\n"
    "                     [--jobs J] [--json] [--plot FILE.png] [--res DIR] [--ini FILE] | --replay FILE\n"
    "  --from A, --to B    balance: the levels as the player counts them (default 1 and 225)\n"
    "  --seeds N           balance: installations (seed offsets) per level and model (default 12)\n"
    "  --models M,M...     balance: named player models (default expert,player,beginner):\n"
    "                      expert 0.5 deg 1 s swap 0.9 undo 0.5, player 1.5 deg 1.5 s swap 0.5 undo 0.2,\n"
    "                      beginner 3 deg 2.5 s swap 0.2 undo 0; aim error (deg, one standard deviation),\n"
    "                      seconds per shot, how often a helpful swap and an undo of a stray shot are used\n"
    "  --model N:A:S:W:U   balance: a model of your own (name, aim error, seconds, swap and undo rates 0..1)\n"
    "  --jobs J            balance: worker processes (default: the cores this process may use)\n"
    "  --plot FILE.png     balance: draws win rate and three-star rate per level and model\n"
    "  --res DIR           balance: the resource directory (default: the installed game's beside this program, else\n"
    "                      this build's)\n"
    "  --ini FILE          balance: plays with this tuning instead of the resources' (the UTF-8 source, as\n"
    "                      assets/tuning/qv.ini, or a GBK or encoded qv.ini)\n"
    "  --replay FILE       balance: the tables from --json's play lines, without playing\n";

namespace {

constexpr int kRefused = 2;

// Thrown from any depth of parsing or setup and caught in balanceMain, which prints the reason, so
// the helpers need no error returns.
struct Refused {
    std::string why;
    bool withUsage = false;  // an option the command does not know
};

// [SECTION] Models and arguments

const PlayerModel kNamed[] = {
    {.name = "expert", .aimDeg = 0.5, .secondsPerShot = 1.0, .swapRate = 0.9, .undoRate = 0.5},
    {.name = "player", .aimDeg = 1.5, .secondsPerShot = 1.5, .swapRate = 0.5, .undoRate = 0.2},
    {.name = "beginner", .aimDeg = 3.0, .secondsPerShot = 2.5, .swapRate = 0.2, .undoRate = 0.0},
};

// For the limits in messages: %g drops trailing zeros, so 45.0 reads "45" and 0.5 stays "0.5".
std::string shortNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The whole text must be the number: "1.5x" stops at the x and is refused, as is empty text. The
// range test is written as a negated "inside" because from_chars accepts "nan", which fails every
// comparison and so would pass a plain "outside" test.
double parseReal(const std::string& flag, const std::string& text, double lo, double hi) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || !(v >= lo && v <= hi))
        throw Refused{flag + " wants a number from " + shortNumber(lo) + " to " + shortNumber(hi) + ", not '" + text + "'"};
    return v;
}

// Stricter than parseReal: "2.5" stops at the point and is refused. A number too big for an int
// comes back as an error in ec, not as a wrapped value.
int parseWhole(const std::string& flag, const std::string& text, int lo, int hi) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || v < lo || v > hi)
        throw Refused{flag + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" + text + "'"};
    return v;
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream ss(text);
    for (std::string part; std::getline(ss, part, by);) parts.push_back(part);
    // getline yields nothing after a final separator, so the empty last part is added by hand.
    // "expert," becomes "expert" and "", and the empty name is then refused instead of being
    // overlooked. Empty text gives no parts at all.
    if (!text.empty() && text.back() == by) parts.push_back("");
    return parts;
}

bool plainName(const std::string& s) {
    if (s.empty() || s.size() > 24) return false;
    // isalnum is undefined for negative values, which a plain char can hold for bytes above 127;
    // hence the cast.
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

// The installed game's resources (../share/hexpop beside the program), else
// the build's that made this program.
std::string defaultResDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Two steps up from the program and down again: /opt/x/bin/tool gives /opt/x/share/hexpop. The
    // directory counts only if it holds qvfiles.dat, and a failed link read leaves ec set, which
    // leads to the build's directory.
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "hexpop";
    if (!ec && std::filesystem::exists(installed / "qvfiles.dat", ec)) return installed.string();
    return HEXPOP_LAB_RES_DIR;
}

PlayerModel parseModel(const std::string& text) {
    const std::vector<std::string> p = split(text, ':');
    if (p.size() != 5) throw Refused{"--model wants NAME:AIM_DEG:SECONDS:SWAP:UNDO, not '" + text + "'"};
    if (!plainName(p[0])) throw Refused{"--model: a name is 1 to 24 letters, digits, '-' or '_', not '" + p[0] + "'"};
    // Braced initialisers run in order, so the leftmost bad field is the one reported.
    return {.name = p[0],
            .aimDeg = parseReal("--model's aim error", p[1], 0, 45),
            .secondsPerShot = parseReal("--model's seconds per shot", p[2], 0, 60),
            .swapRate = parseReal("--model's swap rate", p[3], 0, 1),
            .undoRate = parseReal("--model's undo rate", p[4], 0, 1)};
}

// A name has to be unique because results carry the model by name: the sorting in runPlays and the
// tallies for the plot look it up that way, and two models sharing a name would be merged. This
// holds across --models and --model together.
void addModel(BalanceOptions& o, PlayerModel m) {
    for (const PlayerModel& had : o.models)
        if (had.name == m.name) throw Refused{"the model '" + m.name + "' is given twice"};
    o.models.push_back(std::move(m));
}

BalanceOptions parseOptions(const std::vector<std::string>& args) {
    BalanceOptions o;
    bool modelsGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // The reference a was bound before the move and still names the option in messages.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw Refused{a + " needs a value"};
            return args[++i];
        };
        if (a == "--from") o.from = parseWhole(a, value(), 1, 225);
        else if (a == "--to") o.to = parseWhole(a, value(), 1, 225);
        else if (a == "--seeds") o.seeds = parseWhole(a, value(), 1, 1000);
        else if (a == "--jobs") o.jobs = parseWhole(a, value(), 1, 256);
        else if (a == "--json") o.json = true;
        else if (a == "--plot") o.plot = value();
        else if (a == "--res") o.res = value();
        else if (a == "--ini") o.ini = value();
        else if (a == "--replay") o.replay = value();
        else if (a == "--model") addModel(o, parseModel(value())), modelsGiven = true;
        else if (a == "--models") {
            // Repeated --models and --model options add up, while for the other options that take
            // a value the last one wins.
            for (const std::string& name : split(value(), ',')) {
                bool known = false;
                PlayerModel m = balance_namedModel(name, known);
                if (!known) throw Refused{"--models: no model named '" + name + "' (expert, player, beginner)"};
                addModel(o, m);
            }
            modelsGiven = true;
        } else {
            throw Refused{"balance: unknown option '" + a + "'", true};
        }
    }
    // Checked after the loop so that --from and --to may come in either order. Equal values are
    // fine and mean one level.
    if (o.from > o.to) throw Refused{"--from is after --to"};
    // Reached with --models "", which splits into no names.
    if (modelsGiven && o.models.empty()) throw Refused{"--models names no model"};
    // The named three are a default, not a base: a single --model means that model plays alone.
    if (!modelsGiven)
        for (const PlayerModel& m : kNamed) o.models.push_back(m);
    if (o.res.empty()) o.res = defaultResDir();
    // Opened here just to test it, so that an unreadable file is refused once, before any worker
    // is started.
    if (!o.ini.empty() && !std::ifstream(o.ini, std::ios::binary))
        throw Refused{"cannot read the tuning file '" + o.ini + "'"};
    return o;
}

// [SECTION] Worker processes

struct Job {
    int level, seed, model;  // level 0-based; indices into the seeds and the models
};

// Depends on the play alone, not on the worker that takes it: level 1, seed 2, model 1 gives
// 1000003 + 15838 + 31 + 1 = 1015873. The model counts by its position in the list, so "player"
// draws other numbers when run alone (0) than among the default three (1).
unsigned botSeed(const Job& j) {
    return static_cast<unsigned>(j.level) * 1000003u + static_cast<unsigned>(j.seed) * 7919u +
           static_cast<unsigned>(j.model) * 31u + 1u;
}

int coresAvailable() {
    cpu_set_t set;
    // If the mask cannot be read, one worker still does the whole job.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

// The later levels take longest: they go first, so no worker is left with a long one at the end.
std::vector<Job> jobsOf(const BalanceOptions& o) {
    // Never empty after parseOptions, which ensures at least one level, seed and model. Levels
    // turn 0-based here: --to 225 starts the list at 224.
    std::vector<Job> jobs;
    for (int lv = o.to - 1; lv >= o.from - 1; --lv)
        for (int s = 0; s < o.seeds; ++s)
            for (int m = 0; m < static_cast<int>(o.models.size()); ++m) jobs.push_back({lv, s, m});
    return jobs;
}

// Runs in the forked child and must not return into the parent's code. It leaves through _exit,
// which skips exit handlers and the flushing of stdio buffers inherited from the parent. Since
// _exit runs no destructors either, the inner block is there to end the world before the normal
// exit.
[[noreturn]] void workerMain(const BalanceOptions& o, const std::vector<Job>& jobs, int* next, int fd) {
    // The final 0 keeps a driver the user has already set.
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // headless: no display or sound card is needed
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    {
        BalanceWorld world(o.res, o.ini);
        if (!world.ok()) _exit(3);
        // The atomic add hands each index to exactly one worker. At the end every worker draws one
        // index past the list and stops, so the counter finishes above the job count.
        for (int i; (i = __atomic_fetch_add(next, 1, __ATOMIC_SEQ_CST)) < static_cast<int>(jobs.size());) {
            const Job& j = jobs[i];
            // The board offset leaves the model out, so all models get the same offset for a given
            // level and seed: seed 0 gives 100003, seed 11 gives 1200036.
            PlayResult r = world.play({.level = j.level, .seedAdd = (j.seed + 1) * kSeedStep}, o.models[j.model], botSeed(j));
            // The play was given just the offset; the sorting in runPlays needs the index.
            r.seed = j.seed;
            const std::string line = balance_playJson(r) + "\n";  // well under PIPE_BUF: one write is never interleaved
            if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
        }
    }
    _exit(0);
}

// Reads the workers' lines until every worker has closed the pipe, with a
// line of progress on `err` at each tenth of a long run.
std::vector<PlayResult> collect(int fd, size_t expected, std::ostream& err) {
    std::vector<PlayResult> plays;
    std::string pending;
    char buf[1 << 14];
    size_t reported = 0;
    // read returns 0 only once every write end is closed, the parent's own included, so the caller
    // has to close its copy first.
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        pending.append(buf, static_cast<size_t>(n));
        // A read may end in the middle of a line; the rest waits in pending for the next read. A
        // line that does not parse is dropped and shows up later as a missing play.
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
            if (auto r = balance_playFromJson(pending.substr(0, nl))) plays.push_back(std::move(*r));
        // Whole tenths by integer division: of 250 plays, 24 give 0 and 25 give 1. If one read
        // crosses several tenths, a single line is printed.
        if (expected >= 100 && plays.size() * 10 / expected > reported) {
            reported = plays.size() * 10 / expected;
            err << "hexpop-lab: balance: " << plays.size() << " of " << expected << " plays\n" << std::flush;
        }
    }
    return plays;
}

// Forks the workers, gathers their plays; false (with the reason) when a worker failed.
bool runPlays(const BalanceOptions& o, BalanceRun& run, std::ostream& out, std::ostream& err) {
    const std::vector<Job> jobs = jobsOf(o);
    // No more workers than plays: 3 plays on 16 cores start 3.
    run.jobs = std::min<int>(o.jobs > 0 ? o.jobs : coresAvailable(), static_cast<int>(jobs.size()));
    // The mapping has to be shared. In ordinary memory each child would get its own copy of the
    // counter after the fork, and every worker would play the whole list.
    int* next = static_cast<int*>(mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    int fds[2];
    if (next == MAP_FAILED || pipe(fds) != 0) throw Refused{"balance: cannot set up the worker processes"};
    *next = 0;
    // Text still buffered at the fork would be copied into each child and could be printed again.
    out.flush();
    err.flush();
    std::vector<pid_t> workers;
    for (int w = 0; w < run.jobs; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // a tool stopped with Ctrl-C takes its workers with it
            // With no reader left but the parent, a worker's write fails instead of blocking once
            // the parent is gone.
            close(fds[0]);
            workerMain(o, jobs, next, fds[1]);
        }
        // A failed fork is passed over: the workers that did start empty the shared list between
        // them. Only a run without any worker counts as failed.
        if (pid > 0) workers.push_back(pid);
    }
    // Left open, this end would keep collect waiting for ever.
    close(fds[1]);
    // Read before waiting for the workers: a full pipe blocks their writes, so waiting first could
    // hang both sides.
    run.plays = collect(fds[0], jobs.size(), err);
    close(fds[0]);
    const auto order = [&o](const PlayResult& r) {  // the workers finish in any order; the output does not
        const auto m =
            std::find_if(o.models.begin(), o.models.end(), [&r](const PlayerModel& p) { return p.name == r.model; });
        // Models sort in the order they were given, not by name.
        return std::tuple(r.level, r.seed, m - o.models.begin());
    };
    std::sort(run.plays.begin(), run.plays.end(),
              [&](const PlayResult& a, const PlayResult& b) { return order(a) < order(b); });
    bool ok = !workers.empty();
    // Goes on after a failure too, so that every child is reaped.
    for (pid_t pid : workers) {
        int status = 0;
        waitpid(pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    munmap(next, sizeof(int));
    // The count is checked besides the exit statuses, as a line that did not parse leaves no other
    // trace. The min keeps the unsigned subtraction from wrapping.
    if (!ok || run.plays.size() != jobs.size()) {
        err << "hexpop-lab: balance: " << jobs.size() - std::min(jobs.size(), run.plays.size())
            << " plays did not report (a worker failed: no resources at '" << o.res << "', or it crashed)\n";
        return false;
    }
    return true;
}

void replay(const BalanceOptions& o, BalanceRun& run) {
    std::ifstream in(o.replay);
    if (!in) throw Refused{"cannot read '" + o.replay + "'"};
    // balanceMain has filled in the models of the options, which say nothing about the file.
    run.models.clear();
    // Starts inside out so that the first play sets both ends: plays at 0-based levels 9 and 4
    // give from 5 to 10.
    run.from = 225, run.to = 1;
    std::vector<std::string> seen;  // the models of the plays, for lines without a run line
    for (std::string line; std::getline(in, line);) {
        std::optional<PlayResult> r = balance_playFromJson(line);
        // Whatever is not a play is offered as a run line; the result is ignored, so other text
        // does not stop the replay.
        if (!r) {
            balance_runFromJson(line, run);
            continue;
        }
        if (std::find(run.models.begin(), run.models.end(), r->model) == run.models.end())
            run.models.push_back(r->model);
        run.from = std::min(run.from, r->level + 1);
        run.to = std::max(run.to, r->level + 1);
        run.plays.push_back(std::move(*r));
    }
    if (run.plays.empty())
        throw Refused{"'" + o.replay + "' holds no play lines (hexpop-lab balance --json writes them)"};
}

bool drawPlot(const BalanceRun& run, const std::string& path, std::ostream& err) {
    BalancePlotInput in;
    in.from = run.from;
    for (int lv = run.from; lv <= run.to; ++lv) {
        if ((lv - 1) % kChapterLevels == 0) in.chapterStarts.push_back(lv);
        int count[3] = {};
        for (const PlayResult& r : run.plays)
            if (r.level + 1 == lv) ++count[r.mode];
        // One letter per level, for the mode most of its plays had. Ties go to the earlier mode:
        // counts 1, 1, 0 give 't' and 0, 2, 2 give 'c'. A level without plays also gets 't'.
        in.modes += count[0] >= count[1] && count[0] >= count[2] ? 't' : count[1] >= count[2] ? 'c' : 'm';
    }
    for (const std::string& m : run.models) {
        BalanceCurve c{m, {}, {}};
        for (int lv = run.from; lv <= run.to; ++lv) {
            const BalanceTally t = balance_tally(run, m, lv, lv);
            // A rate without a value becomes NAN rather than being left out, so entry i of a curve
            // always belongs to level from + i.
            c.winRate.push_back(t.winRate().value_or(NAN));
            c.threeStarRate.push_back(t.threeStarShare().value_or(NAN));
        }
        in.curves.push_back(std::move(c));
    }
    std::string error;
    if (balance_plot(in, path, error)) return true;
    err << "hexpop-lab: balance: no plot: " << error << "\n";
    return false;
}

}  // namespace

// An unknown name returns a default model, so the caller has to look at known before using the
// result.
PlayerModel balance_namedModel(const std::string& name, bool& known) {
    for (const PlayerModel& m : kNamed)
        if (m.name == name) return known = true, m;
    known = false;
    return {};
}

// [SECTION] balanceMain

int balanceMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        const BalanceOptions o = parseOptions(args);
        BalanceRun run;
        run.from = o.from;
        run.to = o.to;
        // Done before replay, which clears these names again.
        for (const PlayerModel& m : o.models) run.models.push_back(m.name);
        bool ok = true;
        if (!o.replay.empty()) {
            replay(o, run);
        } else {
            const auto t0 = std::chrono::steady_clock::now();
            // On failure the plays that did arrive stay in the run and are still printed below;
            // only the exit status tells.
            ok = runPlays(o, run, out, err);
            run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        if (o.json) balance_printJson(run, out);
        else balance_printTables(run, out);
        // drawPlot stands first in the && so that the plot is drawn even when a worker failed.
        if (!o.plot.empty()) ok = drawPlot(run, o.plot, err) && ok;
        return ok ? 0 : 1;
    } catch (const Refused& r) {
        out.flush();
        err << "hexpop-lab: " << r.why << "\n";
        if (r.withUsage) err << "usage:\n" << kBalanceUsage;
        return kRefused;
    }
}
