/*
 * Plays a clip once through a temporary world object, so the sound does not depend on the object
 * that caused it.
 */
#include "game/looks/SoundCue.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace game {

void playSoundCue(engine::Engine& engine, const std::string& clip, float volume) {
  auto found = engine.assets().find<engine::AudioClip>(clip);
  if (!found) {
    engine::log::warning("no sound named \"" + clip + "\"; the cue stays silent");
    return;
  }
  engine::Object& cue = engine.world().createObject("Sound cue " + clip);
  auto& source = cue.addComponent<engine::AudioSource>();
  source.playOnAwake = false;
  source.volume = volume;
  source.clip = engine::AssetRef<engine::AudioClip>(found);
  source.play();
  // Removal is delayed to just past the clip's end: a clip of 0.5 seconds keeps its object for
  // 0.6.
  engine::destroy(cue, found->length() + 0.1f);
}

}  // namespace game
