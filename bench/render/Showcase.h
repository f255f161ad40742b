#pragma once
// A scene with what the game shows at once: a floor, the sky, 15 stickmen, a few props and
// effects, and UI (level label, buttons with icons). Used by the render benchmark and for the
// picture in docs/rendering.md.
namespace engine {
class Engine;
}

namespace renderbench {

struct ShowcaseOptions {
  int stickmen = 15;
  bool renderers = true;  // false: the same objects without anything that draws (headless baseline)
};

void buildShowcase(engine::Engine& engine, const ShowcaseOptions& options = {});

}  // namespace renderbench
