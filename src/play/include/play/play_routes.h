// play/play_routes.h - the screens the play field opens that live above it.
//
// The result screen, the pause and prop dialogs, the coin and gem shop, the
// more-apps page and sharing belong to the screens and the platform bridge,
// which sit above the play field. The application installs them here at
// start-up; the play field only calls through this table. An entry that is
// not installed is logged once per call and does nothing, so the play field
// also runs alone (tests, a level opened directly).
//
//   play_routes().resultScene = [] { return GameWinFail::createScene(); };
//   play_openResult();   // pushes it over the play scene
//
// Main thread only.
#pragma once

#include <functional>

class QVScene;

struct PlayRoutes {
    std::function<QVScene*()> resultScene;  // the result screen (settles `win`, `score`, `star`)
    std::function<QVScene*()> pauseScene;   // the pause dialog over the play scene
    std::function<QVScene*()> propScene;    // the prop dialog for `propAsk`
    std::function<QVScene*()> shopScene;    // the coin and gem shop on the page `coinLack` asks for
    std::function<void()> moreApps;         // the more-apps page
    std::function<void()> share;            // shares a snapshot of the screen
    std::function<void()> adRequest;  // the ad policy's turn: the bar entered the stage (silent when not installed)
};

PlayRoutes& play_routes();  // the one table, empty until the application fills it

void play_pushResult();         // pushes the result screen over the running scene
void play_replaceWithResult();  // the running scene (the continue offer) becomes the result screen
void play_pushPause();
void play_pushProp();
void play_pushShop();
void play_showMoreApps();
void play_share();
void play_requestAd();
