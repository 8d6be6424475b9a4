// tools/art.cpp - assets_buildArt: the sprite sheets drawn by code.
//
// The board sheet ("board.plist" + "board.png" in the resource directory)
// holds every play-field picture of art_board.h; the other groups of screens
// have a sheet each (art_panels.h and its siblings). A composite picture of the
// same art, for people reviewing it, goes to ../composites/board.png beside
// the resource directory; the game never reads it.

#include "art_board.h"     // Required for: artBoard_pictures, artBoard_composite
#include "art_dialogs.h"   // Required for: art_buildDialogs
#include "art_panels.h"    // Required for: art_buildPanels
#include "art_menus.h"     // Required for: art_buildMenus
#include "art_play.h"      // Required for: art_buildPlay
#include "assets_build.h"  // Required for: AssetsContext, assets_buildArt, assets_makeDir, assets_compositesDir
#include "sheet_packer.h"  // Required for: sheet_packAndWrite, sheet_savePng

namespace {

bool buildBoardSheet(const AssetsContext& ctx, std::string& error) {
    const std::vector<SheetPicture> pictures = artBoard_pictures();
    if (!sheet_packAndWrite(pictures, ctx.outDir, "board", ctx.written, error)) return false;
    std::string composites;
    if (!assets_compositesDir(ctx, composites, error)) return false;
    return sheet_savePng(artBoard_composite(pictures), composites + "board.png", error);
}

}  // namespace

bool assets_buildArt(const AssetsContext& ctx, std::string& error) {
    if (!assets_makeDir(ctx.outDir, error)) return false;
    // One sheet per group of screens, each with its composites for people.
    return buildBoardSheet(ctx, error) && art_buildPlay(ctx, error) && art_buildMenus(ctx, error) &&
           art_buildPanels(ctx, error) && art_buildDialogs(ctx, error);
}
