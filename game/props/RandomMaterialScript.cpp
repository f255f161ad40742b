/*
 * Start makes the whole choice in one pass from the engine's random source: the suit roll, then a
 * material, then hair and glasses. The helper pick serves all these lists and returns null for an
 * empty one, so an empty list skips just its own step.
 */
#include "game/props/RandomMaterialScript.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace game {

ENGINE_COMPONENT(RandomMaterialScript)

void RandomMaterialScript::fields(engine::Fields& f) {
  f("DoRandomize", DoRandomize);
  f("Enemies_Material", Enemies_Material);
  f("fullSuit", fullSuit);
  f("fullSuitMat", fullSuitMat);
  f("randomHair", randomHair);
  f("hair", hair);
  f("randomGlasses", randomGlasses);
  f("glasses", glasses);
  f("Stickman_base", Stickman_base);
}

namespace {
template <class T>
const T* pick(engine::Random& random, const std::vector<T>& from) {
  if (from.empty()) return nullptr;
  // The result points into the caller's vector, so it is valid only while that vector is
  // unchanged.
  return &from[static_cast<std::size_t>(random.range(0, static_cast<int>(from.size())))];
}
}  // namespace

void RandomMaterialScript::Start() {
  if (!DoRandomize) return;
  engine::Random& random = engine().random();
  // The roll is 0 to 9, and 8 or 9 gives the suit; a suit already set in the scene stays whatever
  // the roll.
  if (random.range(0, 10) >= 8) fullSuit = true;
  const auto& materials = fullSuit ? fullSuitMat : Enemies_Material;
  if (const auto* material = pick(random, materials); material && Stickman_base)
    Stickman_base->setSharedMaterial(*material);
  randomHair = !fullSuit;
  randomGlasses = !fullSuit;
  if (fullSuit) return;
  if (const auto* style = pick(random, hair); style && *style) (*style)->setActive(true);
  if (const auto* pair = pick(random, glasses); pair && *pair) (*pair)->setActive(true);
}

}  // namespace game
