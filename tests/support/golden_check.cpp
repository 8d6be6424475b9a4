// golden_check.cpp - the pictures a headless script wrote against their references.
//
//   golden_check SHOTS_DIR SET
//
// Every SHOTS_DIR/NAME.png is compared with tests/golden/SET/NAME.png, and
// every reference of SET needs its shot. Prints each failure (see golden.h)
// and exits 1 when any picture fails, 2 for a bad command line.
#include <cstdio>      // Required for: std::fprintf
#include <filesystem>  // Required for: listing the shots and the references
#include <set>
#include <string>

#include "golden.h"

namespace {

namespace fs = std::filesystem;

// The names (file names without ".png") of the PNG files in `dir`; none for a missing folder.
std::set<std::string> pictures(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, error))
        if (e.is_regular_file() && e.path().extension() == ".png") names.insert(e.path().stem().string());
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: golden_check SHOTS_DIR SET\n");
        return 2;
    }
    const fs::path shots = argv[1];
    const std::string set = argv[2];
    const std::set<std::string> taken = pictures(shots);
    if (taken.empty()) {
        std::fprintf(stderr, "golden_check: no pictures in %s\n", shots.c_str());
        return 1;
    }
    int failures = 0;
    for (const std::string& name : taken) {
        const ::testing::AssertionResult r = golden::fileMatches(set + "/" + name, (shots / (name + ".png")).string());
        if (!r) std::fprintf(stderr, "%s\n", r.message()), ++failures;
    }
    for (const std::string& name : pictures(fs::path(HEXPOP_GOLDEN_DIR) / set))
        if (!taken.count(name))
            std::fprintf(stderr, "%s/%s: the reference %s has no picture in %s\n", set.c_str(), name.c_str(),
                         golden::referencePath(set + "/" + name).c_str(), shots.c_str()),
                ++failures;
    return failures ? 1 : 0;
}
