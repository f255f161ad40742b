#pragma once
// Makes the engine's media assets on first use, by name: materials, animation clips and animator
// controllers from the content folder (materials/<name>.json, animations/<name>.json,
// animators/<name>.json), sprites (built-in shapes, or sprites/<name>.json), and the synthesised
// sound clips ("punch whoosh", "hit thud", ...), which are made ahead of play (see ClipBank.h).
// Install before content that names them loads.
#include <string>

namespace engine {

class Engine;

void installAssetLoaders(Engine& engine, const std::string& contentDir);

}  // namespace engine
