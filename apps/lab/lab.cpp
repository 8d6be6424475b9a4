// lab.cpp - hexpop-lab's arguments, tuning, level start and commands (see lab.h).
//
// Index of this file:
//   [SECTION] Usage and arguments
//   [SECTION] The tuning
//   [SECTION] The level start
//   [SECTION] Commands
//   [SECTION] labMain
#include "lab.h"

#include <algorithm>  // Required for: std::sort, std::min
#include <charconv>   // Required for: std::from_chars
#include <chrono>     // Required for: generation time
#include <fstream>    // Required for: reading --ini
#include <iomanip>    // Required for: std::setw, std::fixed
#include <memory>     // Required for: std::make_unique
#include <ostream>
#include <sstream>

#include "balance.h"  // Required for: balanceMain, kBalanceUsage
#include "board/bub_base.h"
#include "board/qv_rand.h"
#include "board_print.h"
#include "json_line.h"
#include "qvcore/files.h"
#include "qvcore/ini.h"
#include "qvcore/log.h"
#include "qvcore/text.h"

// [SECTION] Usage and arguments

namespace {

// The exit code of labMain for every Refusal, whether the command line, the tuning or a move
// caused it.
constexpr int kExitRefused = 2;

// The usage of every command and flag, which --help prints and a bad command
// line gets after its reason; the manual page (dist/hexpop-lab.1) lists the
// same flags.
const char* const kUsage =
    "usage:\n"
    "  hexpop-lab rand (--seed S | --fresh) --count N\n"
    "  hexpop-lab level LEVEL --seed-add S --ini FILE [--open-levels K] [--double] [--json] [--color|--no-color]\n"
    "  hexpop-lab play LEVEL --seed-add S --ini FILE [--open-levels K] [--double] --moves M [--json]\n"
    "  hexpop-lab levels --ini FILE --seed-add S [--from A --to B] [--open-levels K] [--double]\n"
    "  hexpop-lab help | --help | --version\n"
    "  --seed S            rand: the seed (-2147483648..4294967295)\n"
    "  --fresh             rand: draws of a generator never seeded\n"
    "  --count N           rand: how many draws\n"
    "  --seed-add S        the player's seed offset\n"
    "  --ini FILE          the tuning, the game's qv.ini (plain or encoded)\n"
    "  --open-levels K     how many levels the player has opened (default 1)\n"
    "  --double            the double-score booster is on\n"
    "  --moves M           play: comma-separated moves: a cell number (a shot landing there), undo, swap, rainbow\n"
    "  --from A, --to B    levels: the first and the last level (default 0 and 224)\n"
    "  --json              one JSON object a line instead of the board for people\n"
    "  --color, --no-color colour the board or not (default: when stdout is a terminal)\n"
    "  --help              prints this usage; --version prints the version\n";

// The defaults double as "not given" marks: count starts at -1, which parseArgs accepts from no
// one, as its lower bound is 0. A seed may be any value in its range, -1 included, so it needs the
// separate seedGiven. Levels count from 0 here, so 0 to 224 are 225 levels.
struct Options {
    std::string command;
    long long level = -1;
    bool seedGiven = false, fresh = false;
    long long seed = 0;
    long long count = -1;
    long long seedAdd = 0;
    std::string ini;
    long long openLevels = 1;
    bool doubleScore = false, json = false;
    bool movesGiven = false;
    std::string moves;
    long long from = 0, to = 224;
    int color = -1;  // -1: when stdout is a terminal
};

// Thrown from anywhere below labMain to end the command; labMain prints why and returns
// kExitRefused.
struct Refusal {
    std::string why;
    bool withUsage = false;  // a command line the tool does not know: the usage follows the reason
};

// The whole text has to be a number: "12x" stops at the x, so p differs from end, and an empty
// text or one too large for long long sets ec. from_chars takes neither leading spaces nor a plus
// sign.
long long parseInt(const std::string& flag, const std::string& text, long long lo, long long hi) {
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || v < lo || v > hi)
        throw Refusal{flag + " wants an integer from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" + text + "'"};
    return v;
}

// Options are not matched against the command, so rand accepts --moves and ignores it. When a flag
// is repeated, the last value wins.
Options parseArgs(const std::vector<std::string>& args) {
    if (args.empty()) throw Refusal{"no command given", true};
    Options o;
    o.command = args[0];
    size_t i = 1;
    if ((o.command == "level" || o.command == "play")) {
        // LEVEL has to follow the command directly; an option in its place counts as a missing
        // LEVEL.
        if (args.size() < 2 || args[1].rfind("--", 0) == 0) throw Refusal{o.command + " needs a LEVEL", true};
        o.level = parseInt("LEVEL", args[1], 0, 100000);
        i = 2;
    }
    // Steps i onto the value, so the loop's own ++i then moves past it. The next argument is taken
    // as it stands, which lets negative numbers through.
    auto value = [&](const std::string& flag) -> const std::string& {
        if (i + 1 >= args.size()) throw Refusal{flag + " needs a value"};
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "--version") {
            o.command = a;  // answered whatever else the line holds
            return o;
        }
        if (a == "--seed") {
            // The range joins signed and unsigned 32-bit seeds; cmdRand casts to unsigned int, so
            // -1 and 4294967295 give the same draws.
            o.seed = parseInt(a, value(a), -2147483648LL, 4294967295LL);
            o.seedGiven = true;
        } else if (a == "--fresh") {
            o.fresh = true;
        } else if (a == "--count") {
            o.count = parseInt(a, value(a), 0, 100000000);
        } else if (a == "--seed-add") {
            o.seedAdd = parseInt(a, value(a), -2147483648LL, 2147483647LL);
        } else if (a == "--ini") {
            o.ini = value(a);
        } else if (a == "--open-levels") {
            o.openLevels = parseInt(a, value(a), 0, 100000);
        } else if (a == "--double") {
            o.doubleScore = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--moves") {
            o.moves = value(a);
            o.movesGiven = true;
        } else if (a == "--from") {
            o.from = parseInt(a, value(a), 0, 100000);
        } else if (a == "--to") {
            o.to = parseInt(a, value(a), 0, 100000);
        } else if (a == "--color") {
            o.color = 1;
        } else if (a == "--no-color") {
            o.color = 0;
        } else {
            throw Refusal{"unknown option '" + a + "'", true};
        }
    }
    return o;
}

// [SECTION] The tuning

// Serves FILE as the store's "qv.ini", read, decoded and parsed as the game does.
BubTuning loadTuning(const Options& o, std::ostream& err) {
    if (o.ini.empty()) throw Refusal{"--ini FILE is required"};
    std::ifstream in(o.ini, std::ios::binary);
    if (!in) throw Refusal{"cannot read the tuning file '" + o.ini + "'"};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The lambda holds its own copy of the bytes and answers for the one name; any other resource
    // reads as empty. The backend has to be in place before the reload, and the reload has to come
    // before fromIni, or the tuning would not come from FILE.
    qv_fileSetBackend(
        {.readResource = [bytes](const std::string& name) { return name == QV_INI_DEFAULT_FILE ? bytes : std::string(); },
         .writeFile = {}});
    qv_iniReload(QV_INI_DEFAULT_FILE);
    const BubTuning tune = BubTuning::fromIni();
    // The tuning is already held in tune by now, so the temporary backend can go.
    qv_fileSetBackend({});
    std::string fatal;
    // Warnings are printed at once, while fatal problems are gathered and joined with "; ", so the
    // designer sees all of them in one refusal.
    for (const BubTuning::Problem& p : tune.problems()) {
        if (p.fatal) fatal += (fatal.empty() ? "" : "; ") + p.message;
        else err << "hexpop-lab: warning: " << p.message << "\n";
    }
    if (!fatal.empty()) throw Refusal{"the tuning cannot start a level: " + fatal};
    return tune;
}

// [SECTION] The level start

struct LevelStart {
    // On the heap, so a reference to the board object stays valid when the LevelStart is moved; it
    // also makes LevelStart movable but not copyable.
    std::unique_ptr<BubBase> b = std::make_unique<BubBase>();
    // The board as generate() left it, before fresh1st and setUnknow; the JSON shows it beside the
    // final board.
    std::vector<int> boardInit;
    // The result of fresh1st; the printers take a negative value as no tutorial target.
    int tutorialCell = -1;
    double ms = 0;
};

// initBase(level), fresh1st(), setUnknow(unlock < level, double), refusing a
// start that would never finish or divide by zero.
LevelStart startLevel(const Options& o, const BubTuning& tune, int level) {
    LevelStart s;
    BubBase& b = *s.b;
    b.seedAdd = static_cast<int>(o.seedAdd);
    b.openLevels = static_cast<int>(o.openLevels);
    b.tune = tune;
    // The clock starts after the allocation and the copy of the tuning, so ms covers the
    // generation steps and the small copy into boardInit.
    const auto t0 = std::chrono::steady_clock::now();
    b.levelParams(level);
    // Needs the seed and row counts from levelParams, and has to come before generate(), which
    // would not return for such a level.
    if (!b.generationFinishes())
        throw Refusal{"level " + std::to_string(level) + ": " + std::to_string(b.seedCount) +
                      " seeds cannot be placed in " + std::to_string(b.rowNum) +
                      " rows of 11 cells, so seed placement would never finish (raise 最小行n or lower 最大难度e)"};
    if (b.sendNum == 0)
        throw Refusal{"level " + std::to_string(level) + ": 0 shots, the full score's bonus factor would divide by zero (raise 发射球基本e)"};
    b.generate();
    // Copied between generate() and fresh1st(), the only point where the untouched board can be
    // had.
    s.boardInit.assign(b.board.begin(), b.board.begin() + BubBase::kCells);
    s.tutorialCell = b.fresh1st();
    // With an unknowUnlock of 20 the first argument is true from level 21 on, counted from 0.
    b.setUnknow(tune.unknowUnlock < level, o.doubleScore);
    s.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return s;
}

// The words are the lab's own: mode 1 is "balls" here but "count" in the balance tables and JSON.
// Unlike there, an unexpected mode shows as "?".
const char* modeName(int mode) { return mode == 0 ? "time" : mode == 1 ? "balls" : mode == 2 ? "moving" : "?"; }

// Declared ahead because the printer below uses it before its definition.
bool useColor(const Options& o);

void printLevelHuman(const Options& o, const LevelStart& s, std::ostream& out) {
    const BubBase& b = *s.b;
    out << "level " << b.level << " (shown as " << b.level + 1 << "), seedAdd " << o.seedAdd << "\n"
        << "hard " << b.hard << "  colours " << b.colorKinds << "  rows " << b.rowNum << "  shots " << b.sendNum
        << "  seeds " << b.seedCount << "  attempts " << b.attempts << "\n"
        << "mode " << modeName(b.mode) << "  question marks " << (b.unknowOn ? "on" : "off") << "  double score "
        << (b.doubleScore ? "on" : "off") << "\n"
        << "full score " << b.scoreFull << "  bonus factor " << b.bonusFactor << "  bombs "
        << (b.tune.boomMax > 0 ? "allowed" : "off") << " (boomMax " << b.tune.boomMax << ", boomLeft " << b.boomLeft << ")\n";
    if (s.tutorialCell >= 0) out << "tutorial target cell " << s.tutorialCell << " (*)\n";
    out << "queue  " << boardGlyphs(b.lines, 4, useColor(o)) << "\n\n";
    printBoard(out, b, s.tutorialCell, useColor(o));
}

// The level is written counted from 0, unlike in the balance JSON, where it starts at 1. Keys come
// out sorted, whatever the order of the calls.
void printLevelJson(const Options& o, const LevelStart& s, std::ostream& out) {
    const BubBase& b = *s.b;
    JsonLine j;
    j.num("level", b.level)
        .num("seedAdd", o.seedAdd)
        .num("hard", b.hard)
        .num("colorKinds", b.colorKinds)
        .num("rowNum", b.rowNum)
        .num("sendNum", b.sendNum)
        .num("seedCount", b.seedCount)
        .num("attempts", b.attempts)
        .ints("boardInit", s.boardInit.begin(), s.boardInit.end())
        .num("tutorialCell", s.tutorialCell)
        .ints("board", b.board.begin(), b.board.begin() + BubBase::kCells)
        .ints("lines", std::begin(b.lines), std::end(b.lines))
        .num("unknowOn", b.unknowOn ? 1 : 0)
        .num("mode", b.mode)
        .num("scoreFull", b.scoreFull)
        .num("bonusFactor", b.bonusFactor)
        .num("boomMax", b.tune.boomMax)
        .num("boomLeft", b.boomLeft);
    out << j.text() << "\n";
}

// Without a flag the process's stdout decides, even when out is another stream.
bool useColor(const Options& o) { return o.color < 0 ? stdoutIsTerminal() : o.color == 1; }

// [SECTION] Commands

int cmdRand(const Options& o, std::ostream& out) {
    // Equal flags mean both or neither were given, so one comparison refuses both cases.
    if (o.seedGiven == o.fresh) throw Refusal{"rand wants exactly one of --seed S and --fresh"};
    if (o.count < 0) throw Refusal{"rand wants --count N"};
    QVRand r;
    // With --fresh no seed call is made at all, which is the point of that flag: seeding with some
    // default would not show the unseeded draws.
    if (o.seedGiven) r.seed(static_cast<unsigned int>(o.seed));
    std::string buf;
    for (long long i = 0; i < o.count; ++i) {
        buf += std::to_string(r.rand());
        buf += '\n';
    }
    out << buf;
    return 0;
}

int cmdLevel(const Options& o, std::ostream& out, std::ostream& err) {
    const BubTuning tune = loadTuning(o, err);
    const LevelStart s = startLevel(o, tune, static_cast<int>(o.level));
    if (o.json) printLevelJson(o, s, out);
    else printLevelHuman(o, s, out);
    return 0;
}

// One entry of --moves: either a word with cell -1, or an empty word with the cell to shoot at.
struct Move {
    std::string word;  // empty for a shot
    int cell = -1;
};

std::vector<Move> parseMoves(const std::string& text) {
    std::vector<Move> moves;
    std::stringstream ss(text);
    std::string tok;
    while (std::getline(ss, tok, ',')) {
        if (tok == "undo" || tok == "swap" || tok == "rainbow") moves.push_back({tok, -1});
        else moves.push_back({"", static_cast<int>(parseInt("--moves", tok, -1000000, 1000000))});
    }
    // getline yields no empty last token for "5,6,", so the loop cannot notice the trailing comma.
    if (!text.empty() && text.back() == ',') throw Refusal{"--moves ends in a comma"};
    return moves;
}

// One turn of the controller's model steps; the score adds the byte scores of
// every cell the shot removes, as the board stood right after runSend.
struct Game {
    // Refers to the board of a LevelStart, which has to outlive the Game.
    BubBase& b;
    int score = 0;
    int fired = 0;  // shots fired and not undone

    struct Result {
        int popped = 0, removed = 0;
    };

    Result shoot(int cell) {
        Result r;
        // The score before the shot goes to record() along with the call, so it must be taken
        // before the gain is added.
        const int before = score;
        r.popped = b.runSend(cell);
        r.removed = b.record(before, 0);
        int gained = 0;
        // Summed before freshYX and runLine run, so that the marks and bytes are still those of
        // this shot. A cell with both marks counts once. A gain of 30 adds 60 with the double
        // score on.
        for (int q = 0; q < BubBase::kCells; ++q)
            if (b.freshMark[q] || b.loneMark[q]) gained += BubBase::byteScore(b.board[q]);
        score = before + (b.doubleScore ? 2 * gained : gained);
        b.recordUnknow(b.unknowColor);
        b.freshYX();
        // Taken once after freshYX, so that runLine and rowNum work with the same height.
        const int h = b.newH();
        // Counted before runLine, so the shots left already exclude this one: with 30 shots the
        // first call passes 29.
        ++fired;
        b.runLine(h, b.boomLeft, b.sendNum - fired);
        b.rowNum = h;
        return r;
    }

    void undo() {
        int height = 0;
        // fired falls only when undoShot reports success, so a refused undo leaves the shots left
        // unchanged. The height is not used further.
        if (b.undoShot(score, height)) --fired;
    }
};

int cmdPlay(const Options& o, std::ostream& out, std::ostream& err) {
    // Tests the flag and not the text, so an empty --moves is valid and shows the start alone.
    if (!o.movesGiven) throw Refusal{"play wants --moves M"};
    // Parsed before the tuning is loaded, so a malformed list is refused without reading the file
    // or generating a level.
    const std::vector<Move> moves = parseMoves(o.moves);
    const BubTuning tune = loadTuning(o, err);
    LevelStart s = startLevel(o, tune, static_cast<int>(o.level));
    BubBase& b = *s.b;
    Game game{b};
    if (!o.json) printLevelHuman(o, s, out);
    for (const Move& m : moves) {
        JsonLine j;
        std::ostringstream said;
        if (m.word.empty()) {
            // Checked before shoot(), which does not test the cell itself. Moves already played
            // have been printed by then and stay in the output.
            if (!b.canLand(m.cell))
                throw Refusal{"move " + std::to_string(m.cell) + ": " +
                              (m.cell < 0 || m.cell >= BubBase::kCells ? "not a cell of the board (0..703)" : "the cell is not empty")};
            const Game::Result r = game.shoot(m.cell);
            j.num("move", m.cell).num("popped", r.popped).num("removed", r.removed);
            said << "shot " << m.cell << ": popped " << r.popped << ", removed " << r.removed;
        } else {
            bool done = true;
            if (m.word == "undo") {
                // Asked before the undo, since afterwards the answer would concern the next older
                // shot.
                done = b.canUndo();
                game.undo();
            } else if (m.word == "swap") {
                // A rainbow at the head of the queue can be neither swapped away nor replaced by
                // another; the move is reported as refused and the run goes on.
                done = b.lines[0] != BubBase::kRainbow;
                if (done) b.linesTrans();
            } else {
                done = b.lines[0] != BubBase::kRainbow;
                if (done) b.lines[0] = BubBase::kRainbow;
            }
            // Nulls keep the same keys on every line; "move" is a string here and a number for a
            // shot.
            j.str("move", m.word).null("popped").null("removed");
            said << m.word << (done ? "" : " (refused)");
        }
        j.num("rowNum", b.rowNum)
            .boolean("won", b.isOK())
            .ints("lines", std::begin(b.lines), std::end(b.lines))
            .ints("board", b.board.begin(), b.board.begin() + BubBase::kCells)
            .num("boomLeft", b.boomLeft)
            .num("score", game.score);
        if (o.json) {
            out << j.text() << "\n";
        } else {
            out << "\n"
                << said.str() << "  score " << game.score << "  rows " << b.rowNum << "  shots left " << b.sendNum - game.fired
                << "  queue " << boardGlyphs(b.lines, 4, useColor(o)) << (b.isOK() ? "  WON" : "") << "\n";
            printBoard(out, b, -1, useColor(o));
        }
    }
    return 0;
}

int cmdLevels(const Options& o, std::ostream& out, std::ostream& err) {
    // Also guarantees at least one level, without which the median below would index an empty
    // list.
    if (o.from > o.to) throw Refusal{"--from is after --to"};
    const BubTuning tune = loadTuning(o, err);
    out << " level  shown  hard  colours  rows  shots  seeds  attempts  mode        ms\n";
    std::vector<double> times;
    double total = 0, slowest = 0;
    long long slowestLevel = o.from;
    // Every level starts from a new board object, so no level depends on the one before. A level
    // that is refused ends the command after the rows already printed.
    for (long long lv = o.from; lv <= o.to; ++lv) {
        const LevelStart s = startLevel(o, tune, static_cast<int>(lv));
        const BubBase& b = *s.b;
        out << std::setw(6) << lv << std::setw(7) << lv + 1 << std::setw(6) << b.hard << std::setw(9) << b.colorKinds
            << std::setw(6) << b.rowNum << std::setw(7) << b.sendNum << std::setw(7) << b.seedCount << std::setw(10)
            << b.attempts << "  " << std::left << std::setw(7) << modeName(b.mode) << std::right << std::fixed
            << std::setprecision(2) << std::setw(9) << s.ms << "\n";
        times.push_back(s.ms);
        total += s.ms;
        // The strict comparison keeps the first of equally slow levels.
        if (s.ms > slowest) {
            slowest = s.ms;
            slowestLevel = lv;
        }
    }
    // Sorted for the median, which is the element at size / 2: the 113th of 225, and the upper of
    // the two middle ones for an even count.
    std::sort(times.begin(), times.end());
    out << std::fixed << std::setprecision(2) << "\n"
        << times.size() << " levels: total " << total << " ms, median " << times[times.size() / 2] << " ms, slowest "
        << slowest << " ms (level " << slowestLevel << ")\n";
    return 0;
}

}  // namespace

// [SECTION] labMain

namespace {

// --help and --version are answered whatever else the line holds.
bool answersAnyway(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--help") != args.end() ||
           std::find(args.begin(), args.end(), "--version") != args.end();
}

}  // namespace

int labMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The store's message boxes (a broken or incomplete tuning file) are part
    // of what the lab tells the designer.
    const QVMsgBoxSink previous = qv_osSetMsgBoxSink([&err](const std::wstring& title, const std::wstring& text) {
        err << "hexpop-lab: message: " << qv_wcharToUtf8(title) << ": " << qv_wcharToUtf8(text) << "\n";
    });
    // Puts the former sink back on every way out, exceptions included. The lab's sink refers to
    // err, which must not be used once labMain has returned.
    struct Restore {
        QVMsgBoxSink sink;
        ~Restore() { qv_osSetMsgBoxSink(sink); }
    } restore{previous};
    try {
        // balance parses its own arguments, so it is handed over without the command word and
        // ahead of parseArgs, whose commands below do not include it.
        if (!args.empty() && args[0] == "balance" && !answersAnyway(args))
            return balanceMain({args.begin() + 1, args.end()}, out, err);
        const Options o = parseArgs(args);
        if (o.command == "rand") return cmdRand(o, out);
        if (o.command == "level") return cmdLevel(o, out, err);
        if (o.command == "play") return cmdPlay(o, out, err);
        if (o.command == "levels") return cmdLevels(o, out, err);
        if (o.command == "help" || o.command == "--help") {
            out << kUsage << kBalanceUsage;
            return 0;
        }
        if (o.command == "--version") {
            out << "hexpop-lab " << HEXPOP_VERSION << "\n";
            return 0;
        }
        // Reached only after the options were parsed, so an unknown option is reported before an
        // unknown command.
        throw Refusal{"unknown command '" + o.command + "'", true};
    } catch (const Refusal& r) {
        // Sends the rows and moves printed so far ahead of the reason, so the two streams appear
        // in order on a terminal.
        out.flush();
        err << "hexpop-lab: " << r.why << "\n";
        // A bare command such as rand without options gets the usage too, even when its Refusal
        // does not ask for it.
        if (r.withUsage || args.size() < 2) err << kUsage << kBalanceUsage;
        return kExitRefused;
    }
}
