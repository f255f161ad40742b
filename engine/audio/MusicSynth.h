#pragma once
// The background music: one short looping track per level theme, composed by rule and synthesised
// ahead of play by the clip bank (no music files are shipped or downloaded). Each track is four bars
// of a chord progression in the theme's key and tempo: a soft pad, a bass on the beat, an arpeggio and a light
// beat. Every note ends inside the loop, so the end joins the start without a click.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

// "music meadow", "music desert", "music city", "music snow", "music beach", "music arena".
const std::vector<std::string>& musicTrackNames();
// The track of that name (deterministic), or null for an unknown name.
std::shared_ptr<AudioClip> synthesizeMusic(std::string_view name);

}  // namespace engine
