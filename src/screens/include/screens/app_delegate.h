// screens/app_delegate.h - AppDelegate: the application object.
//
// The program (or the platform) makes one AppDelegate and calls it when the
// application has finished launching, goes to the background and comes back.
// Launch, in this order:
//   1. qv_init(): the framework (files, sprite sheets, scheduler, texture
//      format, design resolution, INI check, Back key, first heartbeat)
//   2. the play field's routes into the screens (result, pause, shop...);
//      the sound player's two switches, reading the live `sound` and `music`
//      of the saved state on every question
//   3. the frame interval 1/60 s
//   4. the first scene: the main menu's (firstScene, which a program may
//      replace, e.g. by a level's play scene)
//   5. the heart clock stamped (heartTime := now, stored with the next save),
//      so time while the game was closed gives no hearts
//   6. the engine runs the main menu as its first scene
// Background stops the frame loop (timers and actions hold); foreground
// restarts it. The framework's own hooks (music pause, ad request) run as
// well, through the engine's background and foreground events.
//
//   AppDelegate app;
//   app.applicationDidFinishLaunching();     // the main menu runs from the next frame
//
// Dependencies: qvframework (start-up), qvwidgets (sound player), GameData,
// GameMain, GameBuy (heart clock). Main thread only.
#pragma once

class QVScene;

class AppDelegate {
public:
    AppDelegate() = default;
    virtual ~AppDelegate() = default;

    virtual bool applicationDidFinishLaunching();    // the launch steps above; true
    virtual void applicationDidEnterBackground();    // the frame loop stops
    virtual void applicationWillEnterForeground();   // the frame loop runs again

    static void installSoundSwitches();              // step 2 alone (also for tools that skip the menu)

protected:
    virtual QVScene* firstScene();                   // step 4: the scene the launch runs; the main menu
};
