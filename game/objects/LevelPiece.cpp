#include "game/objects/LevelPiece.h"

#include <map>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"

namespace game {

ENGINE_COMPONENT(LevelPiece)

namespace {

// Whether placing `start` would go on placing copies for ever: some level piece inside it places an
// object whose copy holds that same piece again.
bool placesItselfAgain(const engine::Object& start) {
  enum class Mark { Visiting, Done };
  std::map<const engine::Object*, Mark> marks;
  // Depth-first over "places a copy of" with an explicit stack: (object, its level pieces still to follow).
  std::vector<std::pair<const engine::Object*, std::vector<const engine::Object*>>> stack;
  auto enter = [&](const engine::Object& o) {
    marks[&o] = Mark::Visiting;
    std::vector<const engine::Object*> targets;
    for (LevelPiece* p : o.getComponentsInChildren<LevelPiece>(true))
      if (p->piece) targets.push_back(p->piece.get());
    stack.emplace_back(&o, std::move(targets));
  };
  enter(start);
  while (!stack.empty()) {
    auto& [o, targets] = stack.back();
    if (targets.empty()) {
      marks[o] = Mark::Done;
      stack.pop_back();
      continue;
    }
    const engine::Object* next = targets.back();
    targets.pop_back();
    auto it = marks.find(next);
    if (it == marks.end())
      enter(*next);
    else if (it->second == Mark::Visiting)
      return true;
  }
  return false;
}

}  // namespace

void LevelPiece::Awake() {
  if (!piece) {
    engine::log::warning("LevelPiece \"" + object().name() + "\" names no template; nothing placed");
    return;
  }
  // A piece that holds this object, or that reaches itself through its own pieces, has no end.
  if (piece.get() == &object() || object().isChildOf(*piece) || placesItselfAgain(*piece)) {
    engine::log::error("LevelPiece \"" + object().name() + "\": \"" + piece->name() +
                       "\" contains a level piece that places it again; nothing placed");
    return;
  }
  placed_ = &engine().templates().instantiate(*piece, &object());
}

}  // namespace game
