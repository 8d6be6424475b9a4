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
// Shut-down, once, when the frame loop has stopped and before the window
// goes (the destructor does it when nobody did), top down:
//   1. the store backend, with its dialog and its queued answers
//   2. the scenes (their exits, the exit functions)
//   3. a save still waiting for its frame is written
//   4. the engine: schedules, listeners, caches, audio, the key-value store
//   5. what the launch set up: the framework's start-up (Back listener, seams,
//      configuration), the play field's routes, the newest scene
//   6. the saved state object (its record is on disk by step 3)
// Nothing is left for the statics destroyed at exit, so their order does not
// matter, and a later launch in the same process starts afresh; the program
// closes the log after this.
//
//   AppDelegate app;
//   app.applicationDidFinishLaunching();     // the main menu runs from the next frame
//   ... host.run() ...
//   app.applicationWillTerminate();
//
// Dependencies: qvframework (start-up, store), qvwidgets (sound player),
// GameData, GameMain, GameBuy (heart clock). Main thread only.
#pragma once

class QVScene;

class AppDelegate {
public:
    AppDelegate() = default;
    virtual ~AppDelegate();  // applicationWillTerminate() when it has not run
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    virtual bool applicationDidFinishLaunching();   // the launch steps above; true
    virtual void applicationDidEnterBackground();   // the frame loop stops
    virtual void applicationWillEnterForeground();  // the frame loop runs again
    void applicationWillTerminate();                // the shut-down steps above; only the first call acts

    static void installSoundSwitches();  // step 2 alone (also for tools that skip the menu)

protected:
    virtual QVScene* firstScene();  // step 4: the scene the launch runs; the main menu

private:
    bool terminated_ = false;
};
