/*
 * Keeps one session pointer per engine in a system slot that the first attach creates and later
 * ones reuse.
 */
#include "game/level/PlaySession.h"

#include "engine/core/Engine.h"
#include "engine/core/System.h"

namespace game {

namespace {
struct PlaySessionSlot : engine::System {
  // Not owned: a session has to detach before it is destroyed, or `of` would go on handing out a
  // dead pointer.
  PlaySession* session = nullptr;
};
}  // namespace

PlaySession* PlaySession::of(engine::Engine& engine) {
  auto* slot = engine.system<PlaySessionSlot>();
  return slot ? slot->session : nullptr;
}

void PlaySession::attach(engine::Engine& engine, PlaySession& session) {
  auto* slot = engine.system<PlaySessionSlot>();
  if (!slot) slot = &engine.addSystem<PlaySessionSlot>();
  slot->session = &session;
}

const engine::Role<PlaySession> roles::kPlaySession{"the play session", &PlaySession::of};

void PlaySession::detach(engine::Engine& engine, PlaySession& session) {
  if (auto* slot = engine.system<PlaySessionSlot>(); slot && slot->session == &session) slot->session = nullptr;
}

}  // namespace game
