#pragma once
// The game's sounds, synthesised at start-up so that no sound files are shipped or downloaded.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

// Names: "punch whoosh", "hit thud", "enemy hit", "eat", "panic cry", "beam hum", "cannon boom",
// "gun shot", "launcher thump", "defeat pop", "level chime", "ui tap".
const std::vector<std::string>& synthesizedClipNames();
// The clip of that name, made anew each call (deterministic), the music tracks (MusicSynth.h)
// included; null for an unknown name.
std::shared_ptr<AudioClip> synthesizeClip(std::string_view name);

}  // namespace engine
