// tools/art_icon.h - the game's emblem for the desktop: seven bubbles in a
// hexagon (one in the middle, six around it, in the board's colours) on a
// framed panel like the screens' own, drawn with cairo at any size.
//
// The builder writes it beside the resource directory, in ../icons/: a PNG
// per launcher size (hexpop-48.png ... hexpop-256.png) and hexpop.svg, which
// the install rules put into the icon theme. The window's own icon goes into
// the resource directory as one more listed resource (ARTICON_WINDOW_FILE),
// so the game finds it wherever it finds its resources, in the build tree
// and installed alike.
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
inline constexpr int ARTICON_WINDOW_SIDE = 128;  // the window's icon, pixels: sharp in a task bar at twice the scale
inline constexpr const char* ARTICON_WINDOW_FILE = "icon.png";  // its resource name

SheetImage artIcon_picture(int side);                    // the emblem on a transparent square side x side pixels
bool artIcon_svg(std::string& svg, std::string& error);  // the emblem as an SVG document (256 x 256 units); false with cairo's reason
bool art_buildIcons(const AssetsContext& ctx, std::string& error);  // writes ../icons/hexpop-<side>.png for each of ARTICON_SIDES and ../icons/hexpop.svg beside ctx.outDir, and ARTICON_WINDOW_FILE into it (listed in ctx.written)
