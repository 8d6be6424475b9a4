// tools/art_dialogs.h - the pictures of the shop, the lack dialog, the pause
// dialog, the confirmation dialog and the help screen, drawn with cairo in the
// board's look: flat fills, thick dark outlines, English captions in DejaVu
// Sans Bold, no fine gradients (the game loads them as RGBA4444).
//
// Dialog pieces are layout pictures on the 1280x720 design canvas, inside the
// gate x 160..1120; the help screen's background and two pages are plain
// pictures (1280x720 and at most 960 wide), its close button a layout picture
// that the code places itself. The game prints the shop's prices and amounts;
// they are never baked in: the pack buttons keep a dark strip where the price
// lands (ARTDIALOGS_PRICE_DY below the button's centre) and the frame keeps a
// dark slot on each row where the amount lands. Positions are canvas points,
// y UP from the bottom.
//
// Shared places: the two shop titles stand on one spot (the gem page's buttons
// are placed from it); the lack messages, the confirmation titles, the two
// lack buttons and the two confirm buttons each share one box; the
// confirmation pieces are drawn against the lack panel p12-01, which both
// dialogs use. The confirmation titles state ARTDIALOGS_HEART_COST.
//
//   std::vector<SheetPicture> pics = artDialogs_pictures();  // then sheet_pack
//   art_buildDialogs(ctx, why);  // dialogs.plist/png, help.plist/png, composites
//
// Dependencies: cairo, sheet_packer, assets_build (context). Writes files only
// in art_buildDialogs.
#pragma once

#include <string>  // Required for: error reasons
#include <vector>  // Required for: std::vector

#include "assets_build.h"  // Required for: AssetsContext
#include "sheet_packer.h"  // Required for: SheetPicture, SheetImage

inline constexpr int ARTDIALOGS_HEART_COST = 1;  // hearts the confirmation titles name: must equal the tuning's skip cost
inline constexpr int ARTDIALOGS_SHOP_X = 640;    // shop frame and both titles are centred at this x
inline constexpr int ARTDIALOGS_SHOP_Y = 380;    // shop frame centre
inline constexpr int ARTDIALOGS_SHOP_BODY_W = 672;  // frame body width; the picture adds a shadow band each side
inline constexpr int ARTDIALOGS_SHOP_SHADOW = 20;  // that band: the swipe page is the picture minus 2 x this (the tuning's frame deviation)
inline constexpr int ARTDIALOGS_ROW0_Y = 548;  // pack button 0's centre; button i at row0 - i * step
inline constexpr int ARTDIALOGS_ROW_STEP = 120;
inline constexpr int ARTDIALOGS_PACK_X = 800;    // pack buttons' centre x
inline constexpr int ARTDIALOGS_AMOUNT_X = 480;  // amount column (p10-03-p)
inline constexpr int ARTDIALOGS_PRICE_DY = -40;  // price label below the pack button's centre (the price font's offset)
inline constexpr int ARTDIALOGS_HELP_PAGE_W = 900;  // help pages A and B: width, points (fits the 960 gate)

std::vector<SheetPicture> artDialogs_pictures();  // every picture of the five screens; frame names as packed ("p12-01.png" gives p12-01.png1)
bool art_buildDialogs(const AssetsContext& ctx, std::string& error);  // packs into ctx.outDir "dialogs*.plist/png" and "help*.plist/png" (appended to *ctx.written); writes ../composites/{shop_coins,shop_gems,lack_coins,lack_gems,pause,pause_muted,confirm_skip,confirm_quit,confirm_restart,help}.png
