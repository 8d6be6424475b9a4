// balance_plot.h - the picture of a balance run: win rate and three-star rate
// per level for each player model, as a PNG for people.
//
// Two panels share the level axis: the win rate above, the three-star rate
// below, y 0..100 % with grid lines. Each model is one polyline in its own
// colour (legend at the top); a level without data (NaN) breaks its line.
// Chapter starts are vertical lines numbered from the chapter that holds
// `from` (45 levels a chapter, as the world map has them); a thin band under
// each panel gives every level's mode (time, count, moving).
//
// Drawn with cairo's image surface and toy text API (DejaVu Sans), 1600x900
// pixels, readable at all 225 levels. Depends on cairo only.
//
//   BalancePlotInput in{.from = 1, .chapterStarts = {1, 46}, .modes = "tcm..."};
//   in.curves.push_back({"player", wins, threeStars});
//   if (!balance_plot(in, "balance.png", error)) std::cerr << error << "\n";
#pragma once

#include <string>  // Required for: model names, the path, the reason
#include <vector>  // Required for: the rates

struct BalanceCurve {
    std::string model;
    std::vector<double> winRate, threeStarRate;  // [i] = level from + i, 0..1; NaN = no data
};

struct BalancePlotInput {
    int from = 1;                    // first level shown (1-based)
    std::vector<int> chapterStarts;  // 1-based first levels of chapters within the range, ascending
    std::string modes;               // one char per level: 't' time, 'c' count, 'm' moving
    std::vector<BalanceCurve> curves;
};

// Writes the plot to pngPath. Returns false with a reason in `error`, and
// writes nothing, when the input does not make a plot (no curves, no levels,
// sizes that disagree with `modes`, a rate outside 0..1, an unknown mode, a
// chapter start outside the range); false too when a model's name is not
// UTF-8 or the file cannot be written.
bool balance_plot(const BalancePlotInput& input, const std::string& pngPath, std::string& error);
