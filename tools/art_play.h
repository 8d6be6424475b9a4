// tools/art_play.h - the play screen's own pictures around the board: the two
// backgrounds, the moving-mode red overlay, the header with score holders and
// progress bar, the button bar and boosters, the time bar, the countdown's
// touch blocker, the tutorial pieces, the continue offer and the prop dialog.
//
// Style matches art_board.h: flat fills, thick dark outlines, a few alpha
// steps instead of gradients (RGBA4444 textures); the two backgrounds are
// ordered-dithered to 4 bits per channel. Captions are DejaVu Sans Bold; no
// number the game prints itself is baked in.
//
// Geometry (design points, y UP from the canvas bottom, 1280x720 canvas):
// header y 640..720 right above the board's top line (634); boosters and the
// swap button sit below the bottom line (150) beside the launcher (x 640);
// the other bar buttons stand in the side margins outside the board
// (x 318..962). Dialogs are centred in the gate (x 160..1120).
//
//   std::vector<SheetPicture> pics = artPlay_pictures();
//   art_buildPlay(ctx, why);  // sheets "play" and "play_dialogs", loose backgrounds, composites
//
// Dependencies: cairo, sheet_packer, art_board (composites only), assets_build (context).
#pragma once

#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector

#include "art_board.h"     // Required for: ARTBOARD_HEADER_H
#include "assets_build.h"  // Required for: AssetsContext
#include "sheet_packer.h"  // Required for: SheetPicture

inline constexpr int ARTPLAY_HEADER_H = ARTBOARD_HEADER_H;  // header height: its lower edge (y 640) touches the top line
inline constexpr int ARTPLAY_BAR_BUTTON = 64;               // side and booster buttons: square, points
inline constexpr int ARTPLAY_SLOT1_X = 782;  // guide-line booster (slot 1); slots step ARTPLAY_SLOT_STEP to the right
inline constexpr int ARTPLAY_SLOT_STEP = 70;
inline constexpr int ARTPLAY_SLOT_Y = 76;  // booster row centre, below the bottom line

std::vector<SheetPicture> artPlay_pictures();  // every picture of this group; layout frames named without the final '1', as whole canvases
bool art_buildPlay(const AssetsContext& ctx, std::string& error);  // writes play.plist/.png, play_dialogs.plist/.png, p5-01.png, p6-01.png and ../composites/*.png; appends the resource names
