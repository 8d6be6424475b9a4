// The lab's machine interface, run in-process on tuning files written the way
// the game ships them (GBK, plain or encoded).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lab.h"
#include "qvcore/cipher.h"
#include "qvcore/text.h"
#include "test_files.h"

namespace {

// The worked example's tuning plus the rest of the keys the level start reads.
const char* const kWorkedIni =
    "颜色_行数_r=1\n最小颜色n=3\n最小难度e=0\n最大难度e=100\n颜色基本e=3\n颜色递进e=25\n"
    "行数基本e=8\n行数递进e=10\n最小行n=8\n最大行n=20\n发射球基本e=20\n发射球递进e=5\n"
    "最大炸弹n=2\n消除需要球n=3\n炸弹出现a=20,60\n炸弹出现r=15\n炸弹出现a2=60,90\n炸弹出现r2=20\n"
    "BubRun问号解锁n=14\n强制时间_计球_移动_模式=-1\n准备出现炸弹=0\n";

// What one run left behind: the exit status and the text written to the two streams handed to
// labMain.
struct LabRun {
    int status;
    std::string out, err;
    // std::getline drops the line end, and a final "\n" starts no further line: "a\nb\n" gives two
    // entries and empty output gives none, so the size is the number of printed records.
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

LabRun lab(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = labMain(args, out, err);
    return {status, out.str(), err.str()};
}

class Lab : public ::testing::Test {
protected:
    // temp has to stand before dir: members are initialised in the order of declaration, and dir
    // takes its value from temp.path().
    testsupport::TempDir temp;
    std::filesystem::path dir = temp.path();

    // Writes UTF-8 tuning text as the game's GBK file; `edit` replaces a line.
    std::string ini(std::string text, bool encoded = false) {
        // The conversion to GBK comes before the encoding, because the cipher has to wrap the
        // bytes a plain file would hold. In the other order qv_utf8ToGbk would be handed cipher
        // output instead of UTF-8.
        std::string bytes = qv_utf8ToGbk(text);
        if (encoded) bytes = qv_cipherEncryptS(bytes);
        const std::string path = (dir / (encoded ? "qv.enc.ini" : "qv.ini")).string();
        // The temporary stream is closed, and so flushed, at the end of this statement, which lets
        // a test pass the returned path straight to the tool. Binary mode keeps the bytes as they
        // are.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string replaced(std::string text, const std::string& from, const std::string& to) {
        // Changes the first match alone. The text must contain from: otherwise find gives npos and
        // replace throws std::out_of_range, so a table row that no longer fits the tuning fails
        // instead of running on unchanged text.
        text.replace(text.find(from), from.size(), to);
        return text;
    }
};

// Cuts the raw text of a value out of one JSON line without a parser. In {"lines":[7,1],"mode":0}
// the key lines gives [7,1]: the comma at depth 1 is passed over, the one after the bracket ends
// the value at depth 0. Strings keep their quotes and must not hold commas, braces or brackets.
// The quotes around the key keep board from matching boardInit.
std::string field(const std::string& json, const std::string& key) {
    const std::string k = "\"" + key + "\":";
    const size_t at = json.find(k);
    if (at == std::string::npos) return "<missing>";
    size_t end = at + k.size();
    int depth = 0;
    for (; end < json.size(); ++end) {
        const char c = json[end];
        if (c == '[') ++depth;
        if (c == ']') --depth;
        if (depth == 0 && (c == ',' || c == '}')) break;
    }
    return json.substr(at + k.size(), end - at - k.size() + (json[end] == ']' ? 1 : 0));
}

// --help and --version answer on stdout wherever they stand; what the tool
// does not know (an option, a command, no command) gets the reason and the
// usage on stderr and status 2; a bad value only the reason.
TEST(LabCommandLine, HelpVersionAndUnknownWords) {
    const std::string usage = lab({"--help"}).out;
    ASSERT_EQ(usage.rfind("usage:\n", 0), 0u) << usage;
    // The blank after --seed matters: without it --seed-add alone would satisfy the search.
    for (const char* flag : {"--seed ", "--fresh", "--count", "--seed-add", "--ini", "--open-levels", "--double",
                             "--moves", "--from", "--to", "--json", "--color", "--no-color", "--help", "--version"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag << " is missing from the usage";
    const std::string version = std::string("hexpop-lab ") + HEXPOP_VERSION + "\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;  // err: the reason's line, followed by the usage when withUsage
        bool withUsage;
    } cases[] = {
        {{"help"}, 0, usage, "", false},
        {{"level", "3", "--json", "--help"}, 0, usage, "", false},
        {{"--version"}, 0, version, "", false},
        {{"rand", "--version", "--bogus"}, 0, version, "", false},
        {{}, 2, "", "hexpop-lab: no command given\n", true},
        {{"--bogus"}, 2, "", "hexpop-lab: unknown command '--bogus'\n", true},
        {{"rand", "--seed", "1", "--count", "2", "--bogus"}, 2, "", "hexpop-lab: unknown option '--bogus'\n", true},
        {{"level", "--json"}, 2, "", "hexpop-lab: level needs a LEVEL\n", true},
        {{"rand", "--seed", "x", "--count", "2"}, 2, "", "hexpop-lab: --seed wants an integer from -2147483648 to 4294967295, not 'x'\n", false},
    };
    for (const auto& c : cases) {
        const LabRun r = lab(c.args);
        // back() on an empty vector is undefined, hence the label of its own for the row without
        // arguments.
        const std::string named = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(r.status, c.status) << named;
        EXPECT_EQ(r.out, c.out) << named;
        // Comparing the whole of stderr also shows that no usage follows a bad value, which a
        // search for the reason would miss.
        EXPECT_EQ(r.err, c.err + (c.withUsage ? usage : "")) << named;
    }
}

TEST_F(Lab, RandPrintsOneDrawPerLine) {
    EXPECT_EQ(lab({"rand", "--seed", "1", "--count", "3"}).out, "1169462670\n1403116859\n2040404048\n");
    EXPECT_EQ(lab({"rand", "--fresh", "--count", "2"}).out, "2078917053\n143302914\n");
    // 2147483649 is 2^31 + 1, and its first draw has to equal that of seed 1 above.
    EXPECT_EQ(lab({"rand", "--seed", "2147483649", "--count", "1"}).out, "1169462670\n");
    // A count with neither --seed nor --fresh is refused, so the tool doesn't pick a starting
    // point by itself.
    EXPECT_EQ(lab({"rand", "--count", "2"}).status, 2);
    EXPECT_EQ(lab({"rand", "--seed", "x", "--count", "2"}).status, 2);
}

TEST_F(Lab, LevelJsonOfTheWorkedExample) {
    for (bool encoded : {false, true}) {
        const LabRun r = lab({"level", "5", "--seed-add", "12345", "--ini", ini(kWorkedIni, encoded), "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.lines().size(), 1u);
        const std::string j = r.lines()[0];
        EXPECT_EQ(j.find(' '), std::string::npos) << "no spaces";
        // Keys in byte order.
        std::vector<std::string> keys;
        // Collects each quoted string as a key: in {"a":1} the quotes at 1 and 3 give a, and the
        // search goes on at 4. That works while the values are numbers and arrays; a string value
        // would turn up as an extra entry and fail the comparison below.
        for (size_t at = 0; (at = j.find('"', at)) != std::string::npos;) {
            const size_t end = j.find('"', at + 1);
            keys.push_back(j.substr(at + 1, end - at - 1));
            at = end + 1;
        }
        EXPECT_EQ(keys, (std::vector<std::string>{"attempts", "board", "boardInit", "bonusFactor", "boomLeft", "boomMax",
                                                  "colorKinds", "hard", "level", "lines", "mode", "rowNum", "scoreFull",
                                                  "seedAdd", "seedCount", "sendNum", "tutorialCell", "unknowOn"}));
        EXPECT_EQ(field(j, "level"), "5");
        EXPECT_EQ(field(j, "seedAdd"), "12345");
        EXPECT_EQ(field(j, "hard"), "8");
        EXPECT_EQ(field(j, "colorKinds"), "4");
        EXPECT_EQ(field(j, "rowNum"), "8");
        EXPECT_EQ(field(j, "sendNum"), "19");
        EXPECT_EQ(field(j, "seedCount"), "15");
        EXPECT_EQ(field(j, "attempts"), "9");
        EXPECT_EQ(field(j, "tutorialCell"), "-1");
        EXPECT_EQ(field(j, "mode"), "0") << "level 5 is time mode";
        const std::string init = field(j, "boardInit");
        EXPECT_EQ(init.rfind("[1,1,2,2,2,2,0,0,0,2,0,1,1,1,3,2,2,0,0,0,0,0,", 0), 0u) << init.substr(0, 80);
        // 703 commas separate 704 numbers, one per cell from 0 to 703, which makes 704 the first
        // index past the end in the refused moves further down.
        EXPECT_EQ(std::count(init.begin(), init.end(), ','), 703);
        EXPECT_NE(r.err.find("warning"), std::string::npos) << "hardMax 100 breaks the seed-count bound";
    }
}

TEST_F(Lab, PlayPrintsOneLinePerMove) {
    const std::string path = ini(kWorkedIni);
    // The list ends with --moves, so the next element pushed becomes that option's value.
    const std::vector<std::string> base = {"play", "5", "--seed-add", "12345", "--ini", path, "--json", "--moves"};
    std::vector<std::string> args = base;
    args.push_back("88,undo,swap,rainbow,swap,89,undo,undo");
    const LabRun r = lab(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> l = r.lines();
    // Eight moves give eight lines: the refused swap and the undo without effect are printed too,
    // which keeps l[i] in step with move i.
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(field(l[0], "move"), "88");
    EXPECT_NE(field(l[0], "popped"), "null");
    EXPECT_EQ(field(l[1], "move"), "\"undo\"");
    EXPECT_EQ(field(l[1], "popped"), "null");
    EXPECT_EQ(field(l[1], "removed"), "null");
    EXPECT_EQ(field(l[1], "score"), "0") << "undo gives the recorded score back";
    EXPECT_EQ(field(l[3], "lines").rfind("[7,", 0), 0u) << "rainbow in the launcher";
    EXPECT_EQ(field(l[4], "lines"), field(l[3], "lines")) << "a swap is refused while the rainbow waits";
    EXPECT_EQ(field(l[5], "move"), "89");
    // The undo in l[6] took back shot 89, and shot 88 had already been undone in l[1].
    EXPECT_EQ(field(l[7], "board"), field(l[6], "board")) << "a second undo has no shot left to take back";
    EXPECT_EQ(field(l[0], "won"), "false");

    // Same moves, same lines: the run is deterministic.
    EXPECT_EQ(lab(args).out, r.out);
}

TEST_F(Lab, PlayRefusesCellsTheBoardCannotTake) {
    const std::string path = ini(kWorkedIni);
    for (const std::string moves : {"0", "704", "-1", "88,88", "jump"}) {
        const LabRun r = lab({"play", "5", "--seed-add", "12345", "--ini", path, "--json", "--moves", moves});
        EXPECT_EQ(r.status, 2) << moves;
        EXPECT_NE(r.err.find("hexpop-lab: "), std::string::npos) << moves;
    }
    // Moves are played and printed one by one, so status 2 doesn't mean an empty stdout: the first
    // 88 fills the cell and gets its line, the second finds it taken.
    const LabRun two = lab({"play", "5", "--seed-add", "12345", "--ini", path, "--json", "--moves", "88,88"});
    EXPECT_EQ(two.lines().size(), 1u) << "the good move before the bad one is printed";
    EXPECT_NE(two.err.find("not empty"), std::string::npos);
}

TEST_F(Lab, RefusesTuningThatCannotStartALevel) {
    const struct {
        const char* name;
        std::string from, to;
        const char* says;
    } cases[] = {
        {"row step 0", "行数递进e=10", "行数递进e=0", "行数递进e"},
        {"negative shot step", "发射球递进e=5", "发射球递进e=-5", "发射球递进e"},
        {"more seeds than cells", "最大行n=20", "最大行n=1", "never finish"},
    };
    for (const auto& c : cases) {
        const std::string path = ini(replaced(kWorkedIni, c.from, c.to));
        const LabRun r = lab({"level", "44", "--seed-add", "1", "--ini", path, "--json"});
        EXPECT_EQ(r.status, 2) << c.name;
        // The refusal has to come before any JSON is written, so that a reader of stdout never
        // gets a board from unusable tuning.
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
    }
}

TEST_F(Lab, BrokenTuningFileReadsAsZerosAndIsRefused) {
    // A line without "=" discards the whole file: every key reads 0, the step
    // keys among them, and the store says why on stderr.
    const std::string path = ini(std::string(kWorkedIni) + "oops\n");
    const LabRun r = lab({"level", "5", "--seed-add", "1", "--ini", path, "--json"});
    EXPECT_EQ(r.status, 2);
    // The store's complaint must arrive in the stream given to labMain, not merely on the stderr
    // of the process, or r.err would lack it.
    EXPECT_NE(r.err.find("非法INI格式"), std::string::npos) << r.err;
    EXPECT_EQ(lab({"level", "5", "--seed-add", "1", "--ini", (dir / "missing.ini").string(), "--json"}).status, 2);
}

TEST_F(Lab, LevelsTableForPeople) {
    const LabRun r = lab({"levels", "--ini", ini(kWorkedIni), "--seed-add", "12345", "--from", "3", "--to", "6"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("attempts"), std::string::npos);
    // Both ends of the range count: 3, 4, 5 and 6 make 4 levels.
    EXPECT_NE(r.out.find("4 levels: total"), std::string::npos) << r.out;
}

}  // namespace
