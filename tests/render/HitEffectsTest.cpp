// The impact flash and the defeat pop: drawn while they play, never casting shadows, the same
// burst every time, and gone with their object after their duration.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/DefeatPop.h"
#include "engine/render/ImpactFlash.h"

namespace {

class HitEffects : public rendertest::HeadlessEngine {
 protected:
  template <class Effect>
  Effect& play(const char* name) {
    engine::Object& o = eng.world().createObject(name);
    o.transform().setPosition({1, 1, 1});
    return o.addComponent<Effect>();
  }
  template <class Effect>
  engine::DrawList drawn(Effect& effect) {
    engine::DrawList list;
    engine::DrawContext context{list, glm::vec3(0, 1, -10), glm::quat(1, 0, 0, 0), eng.time().time()};
    effect.collect(context);
    return list;
  }
};

}  // namespace

TEST_F(HitEffects, TheyDrawWhilePlayingCastNoShadowAndTakeTheirObjectAway) {
  engine::ImpactFlash& flash = play<engine::ImpactFlash>("flash");
  engine::DefeatPop& pop = play<engine::DefeatPop>("pop");
  const engine::Ref<engine::Object> flashObject = &flash.object(), popObject = &pop.object();

  const engine::DrawList flashItems = drawn(flash), popItems = drawn(pop);
  EXPECT_EQ(flashItems.meshes.size(), 2u + static_cast<std::size_t>(flash.sparks));
  EXPECT_EQ(popItems.meshes.size(), 1u + static_cast<std::size_t>(pop.pieces));
  for (const auto* items : {&flashItems, &popItems})
    for (const engine::MeshDraw& item : items->meshes) EXPECT_FALSE(item.castsShadow);
  // The same burst every time: a second flash at the same moment draws the same items.
  engine::ImpactFlash& again = play<engine::ImpactFlash>("flash 2");
  const engine::DrawList againItems = drawn(again);
  ASSERT_EQ(againItems.meshes.size(), flashItems.meshes.size());
  for (std::size_t i = 0; i < flashItems.meshes.size(); ++i)
    EXPECT_EQ(againItems.meshes[i].model, flashItems.meshes[i].model);

  eng.runSeconds(flash.duration + 0.05);
  EXPECT_FALSE(flashObject) << "the flash is over and gone";
  EXPECT_TRUE(popObject) << "the pop lasts longer";
  eng.runSeconds(pop.duration);
  EXPECT_FALSE(popObject);
}
