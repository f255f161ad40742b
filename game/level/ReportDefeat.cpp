/*
 * Forwards defeats and level ends to the engine's attached session, and logs those that nobody
 * takes.
 */
#include "game/level/ReportDefeat.h"

#include <string>

#include "engine/core/Log.h"
#include "game/level/PlaySession.h"

namespace game {

namespace {
void dropped(const char* what) { engine::log::warning(std::string(what) + " with no level running; ignored"); }
}  // namespace

void reportDefeat(engine::Engine& engine) {
  PlaySession* session = PlaySession::of(engine);
  // A missing session and one that answers false are handled alike; the null test must come first.
  if (!session || !session->enemyDefeated()) dropped("an enemy was defeated");
}

void reportLevelEnd(engine::Engine& engine) {
  PlaySession* session = PlaySession::of(engine);
  if (!session || !session->levelEndRequested()) dropped("a level end was asked for");
}

}  // namespace game
