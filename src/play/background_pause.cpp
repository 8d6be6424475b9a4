#include "play/background_pause.h"

#include "engine/event_dispatcher.h"  // Required for: the background event
#include "play/bub_run.h"             // Required for: BubRun (ready, won)
#include "play/game_run.h"            // Required for: GameRun (the controller, the countdown)
#include "play/play_routes.h"         // Required for: play_pushPause

bool play_shotCouldBeFired(const GameRun& game) {
    return game.run && game.run->ready && !game.run->won && !game.countdown;
}

void play_pauseInBackground(GameRun* game) {
    auto* listener = hx::EventListenerCustom::create(hx::kEventComeToBackground, [game](hx::EventCustom*) {
        if (play_shotCouldBeFired(*game)) play_pushPause();
    });
    hx::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, game);
}
