// BubRay over generated levels: a table of aims, from the flattest to the
// left through straight up to the flattest to the right, with and without the
// guide line, in the play scene of a few levels after their countdown. Every
// aim's landing cell, path points, dots and launcher tube must be what
// tests/fixtures/play/aims.txt recorded, so a cheaper aim is the same aim.
//
// HEXPOP_GOLDEN=record writes the file from what the aims give now.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "play/bub_ray.h"
#include "play/bub_run.h"
#include "play_fixture.h"

namespace {

using playtest::PlayFixture;

const std::string kAimsFile = std::string(HEXPOP_FIXTURES_DIR) + "/play/aims.txt";
constexpr float kTolerance = 1e-3f;  // points: room for another compiler's rounding, not for another step
constexpr float kFlat = -1;          // dy of a touch on the bottom line

struct AimAt {
    float dx, dy;  // from the launcher
};
constexpr AimAt kAims[] = {{-600, kFlat}, {-400, kFlat}, {-300, 120}, {-300, 300}, {-120, 300},  {-30, 300},
                           {0, 300},      {40, 300},     {150, 300},  {300, 200},  {400, kFlat}, {600, kFlat}};
constexpr int kLevels[] = {6, 40, 100};

// One aim as the ray leaves it: the header line, then the path and the dots.
struct AimResult {
    std::string key;  // "level dx dy guide"
    int ok = 0, cell = -1;
    float tube = 0;
    std::vector<float> path, dots;  // x y x y ...

    std::string text() const {
        std::ostringstream out;
        out.precision(9);
        out << "aim " << key << " " << ok << " " << cell << " " << tube << "\npath " << path.size() / 2;
        for (float v : path) out << " " << v;
        out << "\ndots " << dots.size() / 2;
        for (float v : dots) out << " " << v;
        out << "\n";
        return out.str();
    }
    static bool read(std::istream& in, AimResult& r) {
        std::string word, a, b, c, d;
        if (!(in >> word >> a >> b >> c >> d >> r.ok >> r.cell >> r.tube) || word != "aim") return false;
        r.key = a + " " + b + " " + c + " " + d;
        return readFloats(in, "path", r.path) && readFloats(in, "dots", r.dots);
    }

private:
    static bool readFloats(std::istream& in, const char* name, std::vector<float>& out) {
        std::string word;
        size_t n = 0;
        if (!(in >> word >> n) || word != name) return false;
        out.resize(2 * n);
        for (float& v : out)
            if (!(in >> v)) return false;
        return true;
    }
};

// Where two recordings of one aim part, or "" when they agree.
std::string difference(const AimResult& want, const AimResult& got) {
    std::ostringstream why;
    if (got.ok != want.ok || got.cell != want.cell) why << "landing " << got.ok << "/" << got.cell;
    if (std::fabs(got.tube - want.tube) > kTolerance) why << " tube " << got.tube;
    auto compare = [&why](const char* name, const std::vector<float>& w, const std::vector<float>& g) {
        if (w.size() != g.size()) {
            why << " " << name << " has " << g.size() / 2 << " points, not " << w.size() / 2;
            return;
        }
        for (size_t i = 0; i < w.size(); ++i)
            if (std::fabs(w[i] - g[i]) > kTolerance) {
                why << " " << name << " point " << i / 2 << " " << (i % 2 ? "y " : "x ") << g[i] << " not " << w[i];
                return;
            }
    };
    compare("path", want.path, got.path);
    compare("dots", want.dots, got.dots);
    return why.str();
}

class BubRayLevelsTest : public PlayFixture {
protected:
    // The play scene of `level`, once its first shot can be aimed.
    GameRun* readyLevel(int level) {
        harness().setDrawing(false);
        GameRun* game = startGame(level);
        for (int i = 0; game && !(game->run->ready && !game->countdown) && i < 900; ++i) frames(1);
        return game;
    }

    static AimResult aim(GameRun& game, int level, const AimAt& a, bool guide) {
        BubRay& ray = *game.ray;
        const BubRun& run = *game.run;
        ray.guideLong = guide ? 1 : 0;
        const hx::Vec2 at = run.sendXY + hx::Vec2(a.dx, a.dy == kFlat ? run.bottomLineY - run.sendXY.y : a.dy);
        AimResult r;
        std::ostringstream key;
        key << level << " " << a.dx << " " << a.dy << " " << (guide ? 1 : 0);
        r.key = key.str();
        r.ok = ray.touch(at) ? 1 : 0;
        r.cell = ray.sendCell;
        r.tube = run.tube->getRotation();
        for (int i = 0; i < ray.pathNum; ++i) r.path.insert(r.path.end(), {ray.path[i].x, ray.path[i].y});
        for (int i = 0; i <= ray.dotNum; ++i) {
            const hx::Vec2 p = ray.getChildByTag(i)->getPosition();
            r.dots.insert(r.dots.end(), {p.x, p.y});
        }
        return r;
    }
};

TEST_F(BubRayLevelsTest, EveryAimMatchesTheRecordedOne) {
    std::vector<AimResult> got;
    for (int level : kLevels) {
        GameRun* game = readyLevel(level);
        ASSERT_NE(game, nullptr) << level;
        ASSERT_TRUE(game->run->ready) << level;
        for (bool guide : {false, true})
            for (const AimAt& a : kAims) got.push_back(aim(*game, level, a, guide));
    }
    EXPECT_EQ(messageBoxes(), 0);  // every picture of the play field was there

    const char* mode = std::getenv("HEXPOP_GOLDEN");
    if (mode && std::strcmp(mode, "record") == 0) {
        std::ofstream out(kAimsFile);
        out << "# BubRay aims over generated levels: aim LEVEL DX DY GUIDE OK CELL TUBE, then path and dots (x y ...)\n";
        for (const AimResult& r : got) out << r.text();
        ASSERT_TRUE(out.good()) << kAimsFile;
        return;
    }
    std::ifstream in(kAimsFile);
    ASSERT_TRUE(in.good()) << kAimsFile;
    in.ignore(1 << 12, '\n');
    for (const AimResult& r : got) {
        AimResult want;
        ASSERT_TRUE(AimResult::read(in, want)) << "no record for aim " << r.key;
        ASSERT_EQ(want.key, r.key);
        EXPECT_EQ(difference(want, r), "") << "aim " << r.key << "; now:\n" << r.text();
    }
    AimResult extra;
    EXPECT_FALSE(AimResult::read(in, extra)) << "recorded but not aimed: " << extra.key;
}

}  // namespace
