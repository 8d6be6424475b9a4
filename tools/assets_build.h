// assets_build.h - the parts of the asset builder that make resources from
// code and small text sources (no binary art is kept in assets/).
//
// Each part writes its files under ctx.outDir (the resource directory, '/'
// at the end) and returns false with a reason in `error` when it cannot.
// Output is deterministic: the same sources give the same bytes.
//
//   AssetsContext ctx{.sourceDir = "assets/", .outDir = "build/res/"};
//   std::string why;
//   if (!assets_buildFonts(ctx, why)) ...
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct AssetsContext {
    std::string sourceDir;                        // the assets/ folder, '/' at the end
    std::string outDir;                           // the resource directory, '/' at the end
    std::vector<std::string>* written = nullptr;  // when set, each part appends the resource names it wrote
};

// Every file the builder writes goes through qvcore's one atomic write
// (qv_fileWrite: a temporary file beside the target, renamed over it), so a
// failed run leaves no half-written resource. The path is UTF-8 as the C
// library takes it; a relative one is taken from the current directory.
// False with "cannot write PATH" in `error` (and why, when the path has a
// character that the framework's GBK paths cannot hold).
bool assets_writeFile(const std::string& path, const std::string& bytes, std::string& error);
bool assets_makeDir(const std::string& dir, std::string& error);  // the folder and its parents; false with "cannot create DIR: why" in error
bool assets_compositesDir(const AssetsContext& ctx, std::string& dir, std::string& error);  // dir = the review composites' folder beside the resource directory (ctx.outDir + "../composites/"), made; false as assets_makeDir

bool assets_buildFonts(const AssetsContext& ctx, std::string& error);  // fonts/e-32.fnt, e-64.fnt, e-128.fnt and their pages
bool assets_buildSounds(const AssetsContext& ctx, std::string& error);  // music/*.wav, nothing2play.wav, music/main.mp3, music/run.mp3
bool assets_buildParticles(const AssetsContext& ctx, std::string& error);  // particle/*.plist
bool assets_buildArt(const AssetsContext& ctx, std::string& error);  // sprite sheets (.plist + .png) and loose pictures

// The whole resource directory: qv.ini from sourceDir/tuning/qv.ini, every
// part above, then qvfiles.dat listing everything written. Reports on `err`;
// returns the exit status (0 done, 2 a part failed).
int assets_buildAll(const std::string& sourceDir, const std::string& outDir, std::ostream& err);
