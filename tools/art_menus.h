// tools/art_menus.h - the pictures of the main menu, the world map and the
// level pages, drawn with cairo in the board's look: flat fills, thick dark
// outlines, English captions in DejaVu Sans Bold, no fine gradients (the game
// loads them as RGBA4444).
//
// Screen pieces are layout pictures on the 1280x720 design canvas, essentials
// inside the gate x 160..1120. The world map's pieces (suns, locks, cloud
// puff) are layout pictures on the 1000x1500 map canvas instead, because the
// game places them relative to the map art, whose five variants are plain
// 1000x1500 frames (lower-left corner at the scroll content's origin).
// Numbers the game prints itself (level numbers, the page label) are never
// baked in. Positions below are canvas points, y UP from the bottom.
//
//   std::vector<SheetPicture> pics = artMenus_pictures();  // then sheet_pack
//   art_buildMenus(ctx, why);  // map*.plist/png, menus*.plist/png, world*.plist/png, composites
//
// Dependencies: cairo, sheet_packer, assets_build (context), art_panels (only
// to show the heart bar in the composites). Writes files only in art_buildMenus.
#pragma once

#include <string>  // Required for: error reasons
#include <vector>  // Required for: std::vector

#include "assets_build.h"  // Required for: AssetsContext
#include "sheet_packer.h"  // Required for: SheetPicture, SheetImage

inline constexpr int ARTMENUS_MAP_W = 1000;  // map canvas and map art, points
inline constexpr int ARTMENUS_MAP_H = 1500;
inline constexpr int ARTMENUS_CHAPTERS = 5;
inline constexpr int ARTMENUS_LEVEL_Y = 340;   // level buttons' centre row (p3-06 .. p3-10)
inline constexpr int ARTMENUS_LEVEL_X0 = 280;  // column 0's centre; column c at x0 + c * step
inline constexpr int ARTMENUS_LEVEL_STEP = 180;
inline constexpr int ARTMENUS_LEVEL_W = 150;  // level button and star badge canvas, points
inline constexpr int ARTMENUS_LEVEL_H = 170;
inline constexpr int ARTMENUS_LOCK_W = 72;  // both padlocks (p2-xx-01, p3-11): drawn alike
inline constexpr int ARTMENUS_LOCK_H = 92;
inline constexpr int ARTMENUS_BANNER_Y = 560;  // chapter banners' centre (p3-01 .. p3-05), x 640

struct ArtMenusSun {
    int x, y;  // sun centre on the map canvas, y up
};
ArtMenusSun artMenus_sun(int chapter);  // where chapter 0..4's sun stands; chapter 0 lies in the lowest 720 points

std::vector<SheetPicture> artMenus_pictures();  // every picture of the three screens; frame names as packed ("p1-03.png" gives p1-03.png1)
bool art_buildMenus(const AssetsContext& ctx, std::string& error);  // packs the map art into ctx.outDir "map*.plist/png" and the rest into "menus*.plist/png" (appended to *ctx.written); writes ../composites/{mainmenu,map,map_screen,map_variants,levels}.png
