// tools/art_board.h - the play field's pictures, drawn with cairo: bubbles,
// launcher glows, launcher parts, the top and bottom lines and the side walls.
//
// Style: flat fills, dark rims and a few alpha steps instead of gradients, so
// the art survives the game's RGBA4444 textures. Every bubble colour carries
// its own white or dark symbol (triangle, square, heart, star, diamond, plus,
// ring) so colour-blind players and greyscale screens can tell them apart.
//
// Geometry (design points, 1 px each): the cell is ARTBOARD_CELL_W wide, so
// the board is 11.5 cells = 644 wide, x 318..962 on the 1280x720 canvas, and
// the side walls stand outside it. Layout pictures are drawn on the canvas at
// the places below (y UP from the canvas bottom, as the game reads them);
// plain pictures are drawn on their own tight canvas, centred.
//
//   std::vector<SheetPicture> pics = artBoard_pictures();  // then sheet_pack
//
// Dependencies: cairo, sheet_packer (picture type). No files are touched.
#pragma once

#include <vector>  // Required for: std::vector

#include "sheet_packer.h"  // Required for: SheetPicture, SheetImage

inline constexpr int ARTBOARD_CELL_W = 56;      // width of the colour-0 bubble: column step; rows step 0.9 x this
inline constexpr int ARTBOARD_CANVAS_W = 1280;  // design canvas of the layout pictures, points
inline constexpr int ARTBOARD_CANVAS_H = 720;
inline constexpr int ARTBOARD_GLOW_SIDE = 126;  // launcher glows: 2.25 cells square
inline constexpr int ARTBOARD_WALL_W = 320;     // side walls: reach the screen edge on 16:9 ((1280 - 644) / 2 = 318)
inline constexpr int ARTBOARD_WALL_H = 720;
inline constexpr int ARTBOARD_HEADER_H = 80;  // the play header's band along the top: the walls leave it to the background
inline constexpr int ARTBOARD_LAUNCHER_X = 640;  // launcher ball centre (p5-08-00, and the tube's pivot), y up
inline constexpr int ARTBOARD_LAUNCHER_Y = 118;  // 36 below the bottom line's upper edge
inline constexpr int ARTBOARD_NEXT_X = 530;      // next-ball slot centre (p5-06), y up
inline constexpr int ARTBOARD_NEXT_Y = 104;
inline constexpr int ARTBOARD_TOPLINE_Y = 634;  // top line centre (p5-13, p5-13-01), 12 high, under an 80-high header
inline constexpr int ARTBOARD_TOPLINE_H = 12;
inline constexpr int ARTBOARD_BOTTOMLINE_Y = 150;  // bottom line centre (p5-14, p5-14-01), 8 high
inline constexpr int ARTBOARD_BOTTOMLINE_H = 8;
inline constexpr int ARTBOARD_LINE_W = 660;  // both lines: the board plus 8 on each side, centred at x 640

std::vector<SheetPicture> artBoard_pictures();  // every board picture, frame names as the game asks for them; layout pictures as whole canvases
SheetImage artBoard_composite(const std::vector<SheetPicture>& pictures);  // a picture for people: a mock play screen built from these pictures, with the glows below it (1280 x 880)
