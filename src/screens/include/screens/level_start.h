// screens/level_start.h - the booster draw that every start of a level goes
// through: the level-start panel builds its offer on it, and a level opened
// directly (hexpop --level N) takes it with nothing bought.
//
// The draw reads the booster tables of the tuning (the five
// "加球_折线_彩球_双倍_..." keys, one value per kind: add balls, guide line,
// rainbow balls, double), writes the slot table propSlot, draws each kind's
// amount propNum[kind] and its coin price, and marks each kind's slot in
// propOn as locked (-1: fewer open levels than the kind needs) or off (0).
// The panel's start then switches on (1) what the player selected; the play
// scene reads a kind's amount and switch at its slot.
//
//   GameData::getInstance()->lvPick = 6;
//   const LevelBoosters offer = screens_drawLevelBoosters();   // offer.price[2]: the rainbow balls' price
//   qv_sceneReplace(GameRun::createScene(), true);              // or screens_levelScene(6)
//
// Dependencies: GameData, the tuning (My), QVRand, the play scene. Main
// thread only.
#pragma once

class QVScene;

struct LevelBoosters {
    static constexpr int kKinds = 4;
    int price[kKinds] = {};   // coins: amount x unit price + a random number of price steps
    int unlock[kKinds] = {};  // open levels each kind needs
    int openLevels = 0;       // levels with lvStar >= 0, all 225 counted
};

LevelBoosters screens_drawLevelBoosters();  // the draw above, into GameData; returns the prices and the locks
QVScene* screens_levelScene(int level);  // lvPick := level (0-based), the draw with nothing bought, then the play scene of it
