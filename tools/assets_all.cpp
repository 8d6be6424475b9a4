// The whole resource directory in one run: the tuning, every drawn and
// synthesised part, and the resource list that names all of them.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "art_icon.h"  // Required for: art_buildIcons (the desktop emblem beside the resources)
#include "assets.h"
#include "assets_build.h"

namespace {

// An empty directory stays empty, so paths built from it remain relative to the current directory
// instead of becoming "/...".
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

// The tuning goes first, then the parts, then the list. They share the names vector through
// ctx.written, and the first failure ends the run with status 2, before qvfiles.dat is written.
int assets_buildAll(const std::string& sourceDir, const std::string& outDir, std::ostream& err) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> names;
    AssetsContext ctx{.sourceDir = withSlash(sourceDir), .outDir = withSlash(outDir), .written = &names};
    std::error_code ec;
    // The empty entry makes outDir itself. Passing ec keeps create_directories from throwing.
    for (const char* sub : {"", "fonts", "music", "particle"})
        std::filesystem::create_directories(ctx.outDir + sub, ec);

    std::ifstream in(ctx.sourceDir + "tuning/qv.ini", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const AssetsResult tuning = assets_tuningFromUtf8(text.str(), {.sourceName = "tuning/qv.ini", .plain = false});
    // Holds the conversion's message if that failed; otherwise the write runs and puts its own
    // reason here.
    std::string why = tuning.error;
    if (tuning.status != 0 || !assets_writeFile(ctx.outDir + "qv.ini", tuning.bytes, why)) {
        err << "hexpop-assets: " << why << "\n";
        return 2;
    }
    // The tuning is written here and not by a part, so its name has to be added by hand.
    names.push_back("qv.ini");

    // Table order is also the order in which names reach the resource list.
    const struct {
        const char* what;
        bool (*build)(const AssetsContext&, std::string&);
    } parts[] = {{"fonts", assets_buildFonts},
                 {"sounds", assets_buildSounds},
                 {"particles", assets_buildParticles},
                 {"art", assets_buildArt},
                 {"icons", art_buildIcons}};
    for (const auto& part : parts) {
        if (!part.build(ctx, why)) {
            err << "hexpop-assets: " << part.what << ": " << why << "\n";
            return 2;
        }
    }
    // Must follow the parts, which fill names as they write. The list does not name itself, so the
    // count reported below leaves it out.
    const AssetsResult list = assets_resourceList(names);
    why = list.error;
    if (list.status != 0 || !assets_writeFile(ctx.outDir + "qvfiles.dat", list.bytes, why)) {
        err << "hexpop-assets: " << why << "\n";
        return 2;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    err << "hexpop-assets: " << names.size() << " resources in " << s << " s\n";
    return 0;
}
