// tools/art_panels.h - the pictures of the heart bar, the hearts dialog, the
// level-start panel (with its four boosters and unlock banners) and the result
// screen, drawn with cairo in the board's look: flat fills, thick dark
// outlines, English captions in DejaVu Sans Bold, no fine gradients (the game
// loads them as RGBA4444).
//
// Every picture here is a layout picture drawn at its place on the 1280x720
// design canvas, essentials inside the gate x 160..1120. Numbers the game
// prints itself (counts, prices, the level, the timers) are never baked in:
// the art leaves a dark slot or free room at the marker or anchor where the
// game puts them. Positions below are canvas points, y UP from the bottom.
//
//   std::vector<SheetPicture> pics = artPanels_pictures();  // then sheet_pack
//   art_buildPanels(ctx, why);  // panels.plist + panels.png, composites
//
// Dependencies: cairo, sheet_packer, assets_build (context). Writes files only
// in art_buildPanels.
#pragma once

#include <string>  // Required for: error reasons
#include <vector>  // Required for: std::vector

#include "assets_build.h"  // Required for: AssetsContext
#include "sheet_packer.h"  // Required for: SheetPicture, SheetImage

inline constexpr int ARTPANELS_BAR_Y = 675;       // heart bar row centre (p2-16 .. p2-21)
inline constexpr int ARTPANELS_HEART_X = 850;     // the heart bar's heart: p2-18 and p2-18-p centre
inline constexpr int ARTPANELS_PANEL_X = 640;     // p4-01, p9-01 and p11-01 are centred at this x
inline constexpr int ARTPANELS_LV3_Y = 340;       // p4-01 centre: the level number is printed here
inline constexpr int ARTPANELS_BOOSTER_Y = 215;   // centre of the four booster looks
inline constexpr int ARTPANELS_BOOSTER_X0 = 442;  // centre of kind 0's looks; kind k at x0 + k * step
inline constexpr int ARTPANELS_BOOSTER_STEP = 132;

std::vector<SheetPicture> artPanels_pictures();  // every picture of the three groups; frame names as packed ("p4-01.png" gives p4-01.png1), all layout canvases
bool art_buildPanels(const AssetsContext& ctx, std::string& error);  // packs into ctx.outDir "panels.plist"/"panels.png" (appended to *ctx.written) and writes ../composites/{heartbar,hearts,hearts_lack,levelstart,unlock,result_win,result_fail}.png
