// Every shipped level framed for portrait and landscape phones: seen from the framed camera, each
// level's enemies lie inside the play area (between the top bar and the bottom buttons) and are big
// enough to read, the props the level is built round (gates, hatches, weights, spikes) are whole
// inside that area too, and the fist at rest sits in the lower middle of it.
#include <algorithm>

#include "OpponentFixture.h"
#include "engine/core/StoreKey.h"
#include "engine/platform/Screen.h"
#include "game/flow/CameraFraming.h"
#include "game/flow/FrameFit.h"
#include "game/objects/KillScript.h"
#include "game/objects/Weapons.h"
#include "plugin/constants/StoreKeys.h"

namespace {

using opponents_test::OpponentFixture;

struct PixelBox {
  glm::vec2 low{1e9f}, high{-1e9f};
  void add(glm::vec2 p) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  glm::vec2 size() const { return high - low; }
};

PixelBox pixelsOf(const game::FrameWindow& w, glm::ivec2 screen) {
  PixelBox box;
  box.add({(w.left + 1.0f) * 0.5f * screen.x, (w.bottom + 1.0f) * 0.5f * screen.y});
  box.add({(w.right + 1.0f) * 0.5f * screen.x, (w.top + 1.0f) * 0.5f * screen.y});
  return box;
}

class FramedLevels : public OpponentFixture, public testing::WithParamInterface<glm::ivec2> {};

TEST_P(FramedLevels, EnemiesFillThePlayAreaAndTheFistRestsUnderTheThumb) {
  ASSERT_TRUE(report.ok()) << report.errors.front();
  const glm::ivec2 screen = GetParam();
  eng.addSystem<engine::Screen>(screen);
  const std::vector<std::string> levels = game::levelCatalogue(eng);
  game::PlayScene scene = game::buildPlayScene(eng);
  frames(1);
  auto* framing = scene.camera->getComponent<game::CameraFraming>();
  ASSERT_NE(framing, nullptr);
  const engine::Camera& camera = *scene.camera->getComponent<engine::Camera>();
  const PixelBox area = pixelsOf(framing->playArea(screen), screen);
  const float shorter = std::min(area.size().x, area.size().y);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Straight to catalogue position i: the last level too (SetLevel counts round the catalogue,
    // and its own number comes round to none).
    engine::write(eng.store(), plugin::keys::levelNo, static_cast<int>(i));
    scene.manager->StartNextLevel();
    frames(1);
    engine::Object* level = scene.manager->levelRoot();
    ASSERT_NE(level, nullptr);
    PixelBox enemies;
    int parts = 0;
    auto add = [&](glm::vec3 world) {
      const glm::vec3 p = camera.worldToScreenPoint(world);
      EXPECT_GT(p.z, 0.0f) << levels[i] << ": an enemy behind the camera";
      enemies.add({p.x, p.y});
      ++parts;
    };
    if (level->getComponent<game::CameraFrame>()) {
      // The level names what to show (its enemies come out of hiding later).
      for (const game::FramePoint& p : framing->framedPoints(*level, {})) add(p.position);
    } else {
      for (game::OpponentScript* enemy : level->getComponentsInChildren<game::OpponentScript>())
        for (engine::Collider* c : enemy->object().getComponentsInChildren<engine::Collider>())
          add(c->transform().transformPoint(c->center()));
    }
    if (parts == 0) continue;  // a level of level objects only
    // The enemies inside; they and the level's targets together as big as the area allows.
    PixelBox framed = enemies;
    for (const game::FramePoint& p : framing->framedPoints(*level, {})) {
      const glm::vec3 at = camera.worldToScreenPoint(p.position);
      framed.add({at.x, at.y});
    }
    EXPECT_GE(enemies.low.x, area.low.x) << levels[i];
    EXPECT_GE(enemies.low.y, area.low.y) << levels[i];
    EXPECT_LE(enemies.high.x, area.high.x) << levels[i];
    EXPECT_LE(enemies.high.y, area.high.y) << levels[i];
    const float extent = std::max(framed.size().x, framed.size().y);
    EXPECT_GE(extent, 0.5f * shorter) << levels[i] << ": the enemies and targets span " << extent
                                      << " px of a play area " << area.size().x << " x " << area.size().y;
    std::printf("%s: enemies %.0f x %.0f px, with the targets %.0f x %.0f, in a play area of %.0f x %.0f\n",
                levels[i].c_str(), enemies.size().x, enemies.size().y, framed.size().x, framed.size().y, area.size().x,
                area.size().y);

    // The props the level is built round, whole: a target's box (a gate's doors, a hatch) and a
    // hazard's (a weight, spikes, a saw), clear of the top bar and the bottom buttons.
    if (!level->getComponent<game::CameraFrame>()) {
      std::vector<engine::Object*> props;
      for (game::Weapons* thing : level->getComponentsInChildren<game::Weapons>()) props.push_back(&thing->object());
      for (game::KillScript* hazard : level->getComponentsInChildren<game::KillScript>())
        props.push_back(&hazard->object());
      for (engine::Object* prop : props) {
        if (!prop->activeInHierarchy()) continue;
        const std::vector<engine::Collider*> colliders = prop->getComponentsInChildren<engine::Collider>();
        if (colliders.empty() || colliders.front()->shape().shape != engine::ColliderShape::Box) continue;
        const engine::Collider& c = *colliders.front();
        for (int corner = 0; corner < 8; ++corner) {
          const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
          const glm::vec3 at =
              camera.worldToScreenPoint(c.transform().transformPoint(c.center() + sign * c.shape().size));
          EXPECT_TRUE(at.z > 0.0f && at.x >= area.low.x - 1.0f && at.x <= area.high.x + 1.0f &&
                      at.y >= area.low.y - 1.0f && at.y <= area.high.y + 1.0f)
              << levels[i] << ": " << prop->name() << " reaches " << at.x << ", " << at.y << " outside the play area "
              << area.low.x << ".." << area.high.x << " x " << area.low.y << ".." << area.high.y;
        }
      }
    }

    const glm::vec3 fist = camera.worldToScreenPoint(scene.manager->lookTarget->transform().position());
    EXPECT_GT(fist.z, 0.0f) << levels[i];
    EXPECT_GE(fist.x, area.low.x) << levels[i];
    EXPECT_LE(fist.x, area.high.x) << levels[i];
    EXPECT_GE(fist.y, area.low.y) << levels[i];
    EXPECT_LE(fist.y, area.low.y + 0.45f * area.size().y) << levels[i] << ": the fist is too high";
  }
}

TEST_P(FramedLevels, TurningTheScreenFramesTheLevelAgain) {
  ASSERT_TRUE(report.ok()) << report.errors.front();
  const glm::ivec2 screen = GetParam();
  auto& display = eng.addSystem<engine::Screen>(screen);
  game::PlayScene scene = game::buildPlayScene(eng);
  frames(2);
  auto* framing = scene.camera->getComponent<game::CameraFraming>();
  const engine::Camera& camera = *scene.camera->getComponent<engine::Camera>();
  for (const glm::ivec2 turned : {glm::ivec2{screen.y, screen.x}, screen}) {
    const glm::vec3 before = scene.camera->transform().position();
    display.setSize(turned);
    frames(1);
    EXPECT_GT(glm::distance(before, scene.camera->transform().position()), 0.1f);
    const PixelBox area = pixelsOf(framing->playArea(turned), turned);
    for (const game::FramePoint& p : framing->framedPoints(*scene.manager->levelRoot(), {})) {
      const glm::vec3 at = camera.worldToScreenPoint(p.position);
      EXPECT_TRUE(at.x >= area.low.x && at.x <= area.high.x && at.y >= area.low.y && at.y <= area.high.y)
          << "at " << turned.x << " x " << turned.y << " a framed point is at " << at.x << ", " << at.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PortraitAndLandscape, FramedLevels,
                         testing::Values(glm::ivec2{720, 1280}, glm::ivec2{1280, 720}));

}  // namespace
