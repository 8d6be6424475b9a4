// tools/art_icon.h - the game's emblem for the desktop: seven bubbles in a
// hexagon (one in the middle, six around it, in the board's colours) on a
// framed panel like the screens' own, drawn with cairo at any size.
//
// The builder writes it beside the resource directory, in ../icons/: a PNG
// per launcher size (hexpop-48.png ... hexpop-256.png) and hexpop.svg. The
// game never reads them; the install rules put them into the icon theme.
//
//   std::string why;
//   if (!art_buildIcons(ctx, why)) ...
//
// Dependencies: cairo (with its SVG surface), art_draw, sheet_packer, assets_build (context).
#pragma once

#include <string>  // Required for: std::string

#include "assets_build.h"  // Required for: AssetsContext
#include "sheet_packer.h"  // Required for: SheetImage

inline constexpr int ARTICON_SIDES[] = {48, 64, 128, 256};  // the PNG sizes the desktop's icon theme asks for, pixels

SheetImage artIcon_picture(int side);                    // the emblem on a transparent square side x side pixels
bool artIcon_svg(std::string& svg, std::string& error);  // the emblem as an SVG document (256 x 256 units); false with cairo's reason
bool art_buildIcons(const AssetsContext& ctx, std::string& error);  // writes ../icons/hexpop-<side>.png for each of ARTICON_SIDES and ../icons/hexpop.svg beside ctx.outDir
