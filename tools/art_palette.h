// tools/art_palette.h - the colours of the builder's art, in one place.
//
// Every screen around the play field (menus, map, panels, dialogs) draws with
// the screen palette; the play screen keeps a cooler set of its own (a blue
// panel on a navy field, and its green, red and cyan a shade apart from the
// screens'), so those carry a "Play" name. The seven bubble colours are the
// tints the game gives the board's colours 0..6. Components are 0..255.
// Internal to the asset builder.
#pragma once

namespace artdraw {

struct Rgb {
    double r, g, b;  // 0..255
};

// [SECTION] The screens
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kInk{34, 30, 52};            // outlines and dark symbols
inline constexpr Rgb kPanel{78, 64, 150};         // panel body
inline constexpr Rgb kPanelLight{118, 102, 196};  // panel inner rim
inline constexpr Rgb kSlot{40, 32, 84};           // dark holders for printed numbers
inline constexpr Rgb kGold{255, 204, 48};         // coins, stars, locks, titles
inline constexpr Rgb kGoldDark{196, 128, 20};
inline constexpr Rgb kRed{232, 56, 72};
inline constexpr Rgb kGreen{92, 196, 64};
inline constexpr Rgb kBlue{56, 150, 232};
inline constexpr Rgb kOrange{255, 140, 40};
inline constexpr Rgb kPink{236, 72, 150};
inline constexpr Rgb kPurple{150, 80, 210};
inline constexpr Rgb kCyan{80, 220, 255};  // gems
inline constexpr Rgb kGrey{130, 128, 150};
inline constexpr Rgb kCream{255, 246, 224};  // the help pages' cards

// [SECTION] The play screen's own shades
inline constexpr Rgb kPlayPanel{70, 92, 160};
inline constexpr Rgb kPlayGreen{96, 204, 72};
inline constexpr Rgb kPlayRed{228, 60, 60};
inline constexpr Rgb kPlayCyan{90, 210, 245};
inline constexpr Rgb kNavy{40, 52, 100};
inline constexpr Rgb kWell{22, 28, 58};  // the dark holders of the header and bar

// [SECTION] The board's colours 0..6
inline constexpr Rgb kBubbleColours[7] = {{204, 111, 33}, {164, 3, 201},  {255, 0, 0}, {255, 255, 0},
                                          {0, 255, 255},  {203, 15, 131}, {0, 255, 0}};

}  // namespace artdraw
