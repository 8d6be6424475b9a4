// balance_bot.h - a player model for `hexpop-lab balance`: it plays the
// running level through the real play scene and the headless harness, and
// knows only what a player sees.
//
// What it sees (BalanceBot::view): the board's bubbles below the top line,
// with a question mark (and any bubble scrolled above the line) as a bubble
// of unknown colour that never joins a group; the loaded ball and the next
// ball; and the dotted line of an aim it tries (the aiming ray's landing
// cell). It never reads the generator's state, the hidden candidates of the
// queue, the undo history or the colour a question mark would reveal, and it
// draws nothing from the game's generator: its own aim errors and choices come
// from a generator of its own, seeded by the caller for each play.
//
// How it plays: when the launcher is ready it waits the model's seconds
// (game time, so time mode's clock runs), sweeps the aim across the launcher's
// fan, finds each landing cell's window of angles, values each cell as a shot
// there would resolve on its view (bubbles removed first, then same-coloured
// neighbours, then a high landing), aims at the middle of the best cell's
// window plus a normal error of the model's degrees, and taps there. It swaps
// when the next ball would do better, and undoes a shot that went astray and
// popped nothing, each at the model's rate; an undo the player does not hold
// is bought in the prop dialog. Lessons of the first levels are followed by
// tapping their control.
//
//   BalanceBot bot(harness, {.aimDeg = 1.5, .secondsPerShot = 1.5}, seed);
//   BalanceBot::Outcome o = bot.playLevel();
//
// Dependencies: the play field (GameRun, BubRun, BubRay, BubMenu, lessons),
// the prop dialog, the harness. Main thread only.
#pragma once

#include <random>  // Required for: the bot's own generator
#include <string>
#include <vector>

#include "board/bub_base.h"  // Required for: BubBase (the view's board)
#include "engine/types.h"    // Required for: hx::Vec2

namespace hx {
class Harness;
}
class GameRun;

// A player model: how well and how fast it plays.
struct PlayerModel {
    std::string name;
    double aimDeg = 1.5;          // standard deviation of the aim error, degrees
    double secondsPerShot = 1.5;  // game seconds between the launcher's ready and the shot
    double swapRate = 0.5;        // chance of swapping when the next ball does better, 0..1
    double undoRate = 0.2;        // chance of undoing a shot that went astray and popped nothing, 0..1
};

class BalanceBot {
public:
    enum class Outcome { Won, Lost, Timeout };

    // What the bot would do now, before its aim error.
    struct Choice {
        bool found = false;  // some aim lands
        int cell = -1;       // the landing cell it aims for
        float value = 0;     // what that landing is worth on its view
        float degrees = 0;   // middle of the cell's window of angles (0 right, 90 straight up)
        float window = 0;    // the window's width, degrees
        bool swap = false;   // the next ball, swapped in, would do better
        bool operator==(const Choice&) const = default;
    };

    BalanceBot(hx::Harness& harness, PlayerModel model, unsigned seed);

    Outcome playLevel(float maxSeconds = 1800);  // until the result screen (a continue offer counts as lost)
    int shots() const { return shots_; }
    int swaps() const { return swaps_; }
    int undos() const { return undos_; }
    float timeLeftSec() const { return timeLeft_; }  // time mode: seconds left on the clock when the board was cleared

    Choice choose(GameRun& scene, bool swapping = true) const;  // sweeps the aim (swapping: the next ball is weighed too); leaves the game's generator alone
    static BubBase view(const GameRun& scene);  // the board as a player sees it, with the two shown balls
    static hx::Vec2 aimPoint(const GameRun& scene, float degrees);  // a point far along that direction, inside the aimable band

private:
    struct Window {
        float lo = 0, hi = 0;  // degrees
        int cell = -1;
    };
    std::vector<Window> sweep(GameRun& scene) const;                  // windows of the fan, sampled a degree apart
    float edge(GameRun& scene, float in, float out, int cell) const;  // bisects the window's edge between in and out
    void shoot(GameRun& scene);                                       // chooses, maybe swaps, aims with error, taps
    bool swapBalls(GameRun& scene);                                   // taps the bar's swap button
    void maybeUndo(GameRun& scene, const Choice& meant);  // a shot that went astray: waits for it to settle, then maybe undoes it
    bool buyAndUndo();                                    // the undo button, through the prop dialog if needed
    bool followLesson(GameRun& scene);                    // taps a lesson's control; true when it tapped
    void waitReady(int maxFrames);                        // steps until the launcher is ready again (or the level ends)
    bool chance(double rate);

    hx::Harness& h_;
    PlayerModel model_;
    std::mt19937 rng_;
    int shots_ = 0, swaps_ = 0, undos_ = 0;
    float timeLeft_ = 0;
};

const char* toString(BalanceBot::Outcome o);
