#pragma once
// The one way an enemy is defeated, whatever struck it: the arm's punch and beam, a hazard of the
// level. The first counted blow marks the enemy dead, tells the level (which counts it and may end)
// and shows the defeat pop; later blows count nothing.
namespace game {

class OpponentScript;

enum class DefeatCause {
  Strike,  // the player's arm: an enemy marked `dontAddKillCount` is not counted by it
  Hazard,  // something of the level (a kill volume): it counts every enemy
};

// True when this blow counted the defeat.
bool defeatEnemy(OpponentScript& enemy, DefeatCause cause);

}  // namespace game
