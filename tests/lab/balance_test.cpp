// `hexpop-lab balance`: what its player model may see, a small run's tables,
// and the arguments it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "balance_bot.h"
#include "balance_play.h"
#include "board/qv_rand.h"
#include "lab.h"
#include "play/bub_run.h"
#include "play_fixture.h"
#include "qvframework/ad_policy.h"
#include "qvcore/text.h"
#include "screens/screen_nav.h"
#include "test_files.h"

namespace {

// A level past the lessons, on the play scene, with the launcher ready.
class BalanceBotView : public playtest::PlayFixture {
protected:
    static constexpr int kLevel = 40;  // 0-based

    GameRun* readyLevel() {
        screens_installPlayRoutes();
        harness().setDrawing(false);
        GameRun* scene = startGame(kLevel);
        for (int i = 0; i < 60 * 10 && !(scene->run->ready && !scene->countdown); ++i) frames(1);
        EXPECT_TRUE(scene->run->ready) << "the launcher never got ready";
        return scene;
    }
};

// A question mark's colour is drawn from the game's generator when a shot
// reveals it: a bot that resolved its trial shots with the reveal would see
// a colour no player sees, and would draw from the level's sequence. So with
// many question marks on the board, the choice must not depend on the
// generator's state, must leave that state alone, and must not depend on the
// queue's hidden candidates either.
TEST_F(BalanceBotView, TheChoiceDependsOnNothingAPlayerCannotSee) {
    GameRun* scene = readyLevel();
    BubRun& run = *scene->run;
    run.unknowOn = true;
    for (int q = 0; q < BubBase::kCells; q += 3)  // the sprites stay: the dotted line meets the same board
        if (!BubBase::isEmpty(run.board[q]) && run.board[q] < BubBase::kRainbow) run.board[q] = BubBase::kUnknow;
    const BalanceBot bot(harness(), {.name = "player"}, 7);
    qv_randSeed(1);
    const std::vector<uint8_t> state = qv_randGetStatus();
    const BalanceBot::Choice seen = bot.choose(*scene);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(qv_randGetStatus(), state) << "the bot drew from the game's generator";
    for (unsigned seed : {2u, 3u, 99u, 4242u, 20261224u}) {
        qv_randSeed(seed);
        const BalanceBot::Choice again = bot.choose(*scene);
        EXPECT_TRUE(again == seen) << "generator seeded " << seed << ": cell " << again.cell << " at " << again.degrees
                                   << " degrees, not cell " << seen.cell << " at " << seen.degrees;
    }
    run.lines[2] = (run.lines[2] + 1) % run.colorKinds;
    run.lines[3] = (run.lines[3] + 2) % run.colorKinds;
    EXPECT_TRUE(bot.choose(*scene) == seen) << "the queue's hidden candidates changed the choice";
}

// The view: question marks and bubbles scrolled above the top line have no
// colour; the two shown balls are there, nothing behind them, no history.
TEST_F(BalanceBotView, TheViewHoldsTheBoardOnScreenAndTheTwoShownBalls) {
    GameRun* scene = readyLevel();
    BubRun& run = *scene->run;
    int low = -1;
    for (int q = 0; q < BubBase::kCells; ++q)
        if (!BubBase::isEmpty(run.board[q])) low = q;
    ASSERT_GT(low / BubBase::kCols, 2) << "the level needs a few rows";
    run.board[low] = BubBase::kUnknow;
    run.yRow0 = run.yTop + (run.topLineY + 10 - run.yTop) + 1.5f * run.rowH;  // rows 0 and 1 above the clip
    const BubBase v = BalanceBot::view(*scene);
    for (int q = 0; q < 2 * BubBase::kCols; ++q) {
        if (!BubBase::isEmpty(run.board[q])) {
            EXPECT_EQ(v.board[q], BubBase::kUnknow) << "cell " << q << " above the line";
        }
    }
    EXPECT_EQ(v.board[low], BubBase::kUnknow);
    for (int q = low - 1; q >= 0 && q / BubBase::kCols == low / BubBase::kCols; --q) {
        if (!BubBase::isEmpty(run.board[q]) && run.board[q] != BubBase::kUnknow) {
            EXPECT_EQ(v.board[q], run.board[q]) << "cell " << q;
        }
    }
    EXPECT_EQ(v.lines[0], run.lines[0]);
    EXPECT_EQ(v.lines[1], run.lines[1]);
    EXPECT_EQ(v.lines[2], 0);
    EXPECT_EQ(v.lines[3], 0);
    EXPECT_FALSE(v.unknowOn) << "a trial shot would reveal a colour";
    EXPECT_FALSE(v.canUndo());
}

// A worker plays for many minutes: the ad policy's first interstitial would
// be due after five and then every 40 s, and an interstitial reseeds the
// game's generator from the clock. A play late in a worker's life must play
// as the same play early in it.
TEST(BalanceWorldPlays, ALatePlayIsTheSameAsAnEarlyOne) {
    qv_adResetState();
    double now = 2e9;
    qv_adSetClock([&now] { return now; });
    {
        BalanceWorld world(HEXPOP_RES_DIR, "");
        ASSERT_TRUE(world.ok());
        const PlayTask task{.level = 6, .seedAdd = 100003};
        const PlayerModel model{.name = "player"};
        const PlayResult early = world.play(task, model, 7);
        now += 3600;                 // an hour on
        world.play(task, model, 7);  // the first request after the delay
        now += 60;
        const PlayResult late = world.play(task, model, 7);
        EXPECT_GT(early.shots, 0);
        EXPECT_EQ(late.shots, early.shots);
        EXPECT_EQ(late.won, early.won);
        EXPECT_EQ(late.score, early.score);
    }
    qv_adSetClock({});
}

struct LabRun {
    int status;
    std::string out, err;
};

LabRun lab(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = labMain(args, out, err);
    return {status, out.str(), err.str()};
}

std::string withoutLastLine(const std::string& text) {
    const size_t end = text.rfind('\n', text.size() - 2);
    return text.substr(0, end + 1);
}

double number(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stod(json.substr(at + key.size() + 3));
}

// Two levels, one installation, two models: the tables name every column
// and hold sane numbers, --json says the same per level, and --replay of the
// play lines gives the tables again, models in the same order (a second run
// plays the same games).
TEST(BalanceRun, TwoLevelsOneSeedTwoModels) {
    const std::vector<std::string> args = {"balance",  "--from",          "1",      "--to", "2",     "--seeds",     "1",
                                           "--models", "player,beginner", "--jobs", "2",    "--res", HEXPOP_RES_DIR};
    const LabRun table = lab(args);
    ASSERT_EQ(table.status, 0) << table.err;
    for (const char* part : {"| player", "| beginner", "  win  used    3*    1* score  time", "\n    1 count  |", "\n    2 count  |",
                             "\n 1 (1-2)      |", "| time -  count ", "player: win ", "beginner: win ", "4 plays, "})
        EXPECT_NE(table.out.find(part), std::string::npos) << part << " is missing from\n" << table.out;

    std::vector<std::string> withJson = args;
    withJson.push_back("--json");
    const LabRun json = lab(withJson);
    ASSERT_EQ(json.status, 0) << json.err;
    std::istringstream lines(json.out);
    int plays = 0, levels = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"kind\":\"play\"") != std::string::npos) {
            ++plays;
            EXPECT_LE(number(line, "shots"), number(line, "budget")) << line;
            EXPECT_GT(number(line, "scoreFull"), 0) << line;
            const bool won = line.find("\"won\":true") != std::string::npos;
            EXPECT_EQ(number(line, "stars") >= 1, won) << line;
        }
        if (line.find("\"kind\":\"level\"") == std::string::npos) continue;
        ++levels;
        EXPECT_EQ(number(line, "plays"), 1) << line;
        const double win = number(line, "winRate");
        EXPECT_TRUE(win == 0 || win == 1) << line;
        if (win == 1) {
            EXPECT_GT(number(line, "budgetUsed"), 0) << line;
            EXPECT_LE(number(line, "budgetUsed"), 1) << line;
            EXPECT_GT(number(line, "scoreRatio"), 0.3) << line;
        }
    }
    EXPECT_EQ(plays, 4);
    EXPECT_EQ(levels, 4);

    testsupport::TempDir dir;
    const std::string saved = dir.path() + "/plays.json";
    std::ofstream(saved) << json.out;
    const LabRun again = lab({"balance", "--replay", saved});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(withoutLastLine(again.out), withoutLastLine(table.out));  // the last line: the run's own timing
    EXPECT_NE(again.out.find("4 plays, "), std::string::npos);
    EXPECT_NE(again.out.find(" s wall time on 2 workers"), std::string::npos) << "the run line's workers";
}

// --ini plays the levels with the designer's tuning, as its UTF-8 source or
// as GBK: a larger shot budget reaches the play scene.
TEST(BalanceRun, PlaysWithTheTuningFileGiven) {
    std::ifstream in(std::string(HEXPOP_FIXTURES_DIR) + "/../../assets/tuning/qv.ini", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "\n发射球基本e=";
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << "the shipped tuning has no shot base";
    text.replace(at + key.size(), text.find('\n', at + 1) - at - key.size(), "90");
    for (const std::string& bytes : {qv_utf8ToGbk(text), text}) {
        testsupport::TempDir dir;
        const std::string ini = dir.path() + "qv.ini";
        std::ofstream(ini, std::ios::binary) << bytes;
        const LabRun r = lab({"balance", "--from", "3", "--to", "3", "--seeds", "1", "--models", "expert", "--jobs",
                              "1", "--res", HEXPOP_RES_DIR, "--ini", ini, "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t line = r.out.find("{\"budget\"");  // the play line (its keys in byte order)
        ASSERT_NE(line, std::string::npos) << r.out;
        const std::string play = r.out.substr(line, r.out.find('\n', line) - line);
        EXPECT_GE(number(play, "budget"), 80) << play;  // the base, less up to the colours; 24 with the shipped tuning
    }
}

// Each bad command line is refused with status 2 and its reason.
TEST(BalanceRun, BadArgumentsAreRefusedWithTheReason) {
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--from", "0"}, "--from wants a whole number from 1 to 225, not '0'"},
        {{"--to", "226"}, "--to wants a whole number from 1 to 225, not '226'"},
        {{"--from", "9", "--to", "3"}, "--from is after --to"},
        {{"--seeds", "0"}, "--seeds wants a whole number from 1 to 1000"},
        {{"--seeds"}, "--seeds needs a value"},
        {{"--jobs", "many"}, "--jobs wants a whole number from 1 to 256, not 'many'"},
        {{"--models", "pro"}, "--models: no model named 'pro' (expert, player, beginner)"},
        {{"--models", "player,player"}, "the model 'player' is given twice"},
        {{"--model", "careful:1:2:0.5"}, "--model wants NAME:AIM_DEG:SECONDS:SWAP:UNDO, not 'careful:1:2:0.5'"},
        {{"--models", ""}, "--models names no model"},
        {{"--models", "player,"}, "--models: no model named ''"},
        {{"--model", "careful:1:2:1.5:0"}, "--model's swap rate wants a number from 0 to 1, not '1.5'"},
        {{"--model", "care ful:1:2:0.5:0"}, "--model: a name is 1 to 24 letters, digits, '-' or '_'"},
        {{"--model", "careful:x:2:0.5:0"}, "--model's aim error wants a number"},
        {{"--replay", "/nonexistent/plays.json"}, "cannot read '/nonexistent/plays.json'"},
        {{"--ini", "/nonexistent/qv.ini"}, "cannot read the tuning file '/nonexistent/qv.ini'"},
        {{"--bogus"}, "balance: unknown option '--bogus'\nusage:\n  hexpop-lab balance"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"balance"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const LabRun r = lab(args);
        EXPECT_EQ(r.status, 2) << c.reason;
        EXPECT_EQ(r.out, "") << c.reason;
        EXPECT_NE(r.err.find(std::string("hexpop-lab: ") + c.reason), std::string::npos) << r.err;
    }
}

}  // namespace
