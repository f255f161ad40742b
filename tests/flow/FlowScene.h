/*
 * Builds a small playable game in code and gives flow tests short calls to drive it and read it
 * back. The constructor only fills the template registry and registers the "Main" scene; start()
 * then loads that scene, which runs buildScene(), and plays the first frame. Templates are found
 * by path strings such as "weapons/punch", so each must be added before the code that looks it up.
 * Tests act through manager() and check the label, the store, the recorded service calls, the
 * advert calls and the captured log.
 */
#pragma once
// A headless main scene at 60 frames per second built in code: a game manager with a catalogue of
// level templates, a weapon catalogue with menu cards, the overlays it shows and hides, the alert
// template, a reward router, the platform-service sandboxes (analytics, tweens) and a recording ad
// layer. The statics are reset around every test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/AlertMessage.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PluginCallbackManager.h"
#include "game/flow/WeaponCardTemplate.h"
#include "game/flow/WeaponData.h"
#include "game/flow/WeaponSelectionMenu.h"
#include "plugin/platform/ServiceHub.h"
#include "services/core/SandboxContext.h"
#include "tests/flow/RecordingAdLayer.h"

namespace flow_test {

// The id names everything made for the weapon: the templates "previews/<id>" and "weapons/<id>"
// and the menu's "Card <id>". An entry such as {"punch"} takes the defaults for the rest.
struct WeaponSetup {
  std::string id;
  game::WeaponPriority priority = game::WeaponPriority::Average;
  game::PriceUnit unit = game::PriceUnit::Ads;
  int price = 1;
};

struct SceneSetup {
  int levels = 3;
  // Passed to totalEnemies as it is, so a test can also author a zero or negative count.
  int enemiesPerLevel = 1;
  std::vector<WeaponSetup> weapons{{"punch"},
                                   {"hammer", game::WeaponPriority::Good, game::PriceUnit::Ads, 3},
                                   {"coins", game::WeaponPriority::Premium, game::PriceUnit::Coins, 100}};
};

class FlowScene : public testing::Test {
 protected:
  explicit FlowScene(SceneSetup setup = {}) : setup_(std::move(setup)) {
    engine::log::setConsoleEnabled(false);
    for (int i = 0; i < setup_.levels; ++i)
      makeLevelTemplate("levels/level_" + std::to_string(i), setup_.enemiesPerLevel);
    // Its object is named "preview", without the "level_" prefix, which is how builtLevel() tells
    // it from a catalogue level. It has one enemy whatever the setup says.
    makeLevelTemplate("levels/preview", 1);
    for (const WeaponSetup& w : setup_.weapons) makeWeaponTemplate(w);
    // Must follow the weapon templates, because each card looks up its weapon's template and uses
    // it without a null check.
    makeMenuTemplate();
    makeAlertTemplate();
    eng.scenes().registerScene("Main", [this](engine::Engine&) { buildScene(); });
    eng.scenes().setBuildOrder({"Main"});
  }

  // Opens the scene and runs its first frame (the manager's start-up).
  void start() {
    // The scene's objects exist once the pending load is applied; the manager builds the stored
    // level in the frame after that. A test that must act between the two makes these calls
    // itself.
    eng.scenes().load("Main");
    eng.scenes().applyPendingLoad();
    eng.frame();
  }
  void frames(int n) { eng.runFrames(n); }
  void seconds(double s) { eng.runSeconds(s); }

  // Dereferences the shared instance unchecked, so call it only once the scene has started.
  game::GameManager& manager() { return *game::GameManager::shared(eng).instance; }
  engine::Store& store() { return eng.store(); }
  // The catalogue index of the level now built, read from its name.
  int builtLevel() {
    game::LevelManager* level = manager().currentLevel.get();
    if (!level) return -1;
    const std::string& name = level->object().name();
    // The digits after the six characters of "level_" are the index: "level_2" gives 2, counted
    // from 0, while the label on screen counts from 1.
    return name.rfind("level_", 0) == 0 ? std::stoi(name.substr(6)) : -2;  // -2: the preview level
  }
  // Counts every level in the world and not just the manager's current one, so an old level left
  // behind by a rebuild shows up as 2.
  int levelsInScene() { return static_cast<int>(eng.world().findComponents<game::LevelManager>().size()); }
  // Reads currentLevel afresh for each defeat and does not check it for null, so a level must be
  // built.
  void defeat(int n = 1) {
    for (int i = 0; i < n; ++i) manager().currentLevel->ManageEnemies();
  }
  // Completes the level now built and runs until the next one is built.
  void completeLevel() {
    // The count is copied before the first defeat, so changes to totalEnemies during the loop do
    // not alter the number of calls. With a count of 0 nothing is defeated and the level does not
    // end here.
    defeat(manager().currentLevel->totalEnemies);
    // Long enough to outlast the pause between a level's end and the building of the next.
    seconds(1.6);
  }
  std::string label() { return manager().currentLevelNo->text; }
  // Also false when no object has that name, so a false result alone does not prove that the
  // object exists.
  bool active(const char* objectName) {
    engine::Object* o = findAny(objectName);
    return o && o->activeSelf();
  }
  engine::Object* findAny(const std::string& name) {
    engine::Object* found = nullptr;
    eng.world().forEachObject([&](engine::Object& o) {
      // The walk goes on after a match; the test on found keeps the first one when names repeat.
      if (!found && o.name() == name) found = &o;
    });
    return found;
  }

  // Analytics events of that name, each as an object of its parameters by name.
  std::vector<nlohmann::json> events(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const services::CallRecord& r : hub.context().log.find("analytics", services::CallKind::Call)) {
      if (r.name != "logEvent" || r.args["event"] != name) continue;
      nlohmann::json byName = nlohmann::json::object();
      // Turns a list like [{"name": "LevelStarted", "value": "2"}] into {"LevelStarted": "2"}. A
      // repeated name keeps its last value, and at() throws if an entry lacks either key.
      for (const nlohmann::json& p : r.args["parameters"]) byName[p.at("name").get<std::string>()] = p.at("value");
      out.push_back(byName);
    }
    return out;
  }

  // Lets one frame pass and then searches the world, so the caller gets the menu on show and not
  // the registered template.
  game::WeaponSelectionMenu* openMenu() {
    manager().OpenWeaponsMenu();
    frames(1);
    return eng.world().findComponent<game::WeaponSelectionMenu>();
  }

  // Comes before hub, ads and logs because hub and ads are built from it; members are destroyed in
  // reverse order, so it also outlives ads and logs.
  engine::Engine eng{engineOptions()};
  static engine::EngineOptions engineOptions() {
    engine::EngineOptions options;
    options.frameRate = 60.0;
    return options;
  }
  plugin::ServiceHub& hub = eng.addSystem<plugin::ServiceHub>(eng);
  RecordingAdLayer ads{eng};
  engine::LogCapture logs;

 private:
  // Makes an object outside any scene; the caller owns it until it is moved into a parent or the
  // template registry.
  std::unique_ptr<engine::Object> object(const std::string& name) {
    return std::make_unique<engine::Object>(eng, name);
  }

  void makeLevelTemplate(const std::string& name, int enemies) {
    // Keeps the part after the last slash: "levels/level_2" becomes "level_2". Without a slash,
    // rfind gives npos, adding 1 wraps to 0 and the whole name is kept.
    auto root = object(name.substr(name.rfind('/') + 1));
    root->addComponent<game::LevelManager>().totalEnemies = enemies;
    eng.templates().add(name, std::move(root));
  }

  void makeWeaponTemplate(const WeaponSetup& w) {
    // A ball of the weapon's own: the card paints it.
    auto model = object(w.id + " model");
    model->adoptChildForContent(object("Ball")).addComponent<engine::MeshRenderer>().mesh =
        engine::PrimitiveType::Sphere;
    // Added before the weapon itself, whose previewObject is looked up under this path below.
    eng.templates().add("previews/" + w.id, std::move(model));
    auto root = object(w.id);
    root->adoptChildForContent(object("Fist"));
    auto& data = root->addComponent<game::WeaponData>();
    data.weaponID = w.id;
    data.weaponPriority = w.priority;
    data.priceUnit = w.unit;
    data.price = w.price;
    data.previewObject = eng.templates().find("previews/" + w.id);
    eng.templates().add("weapons/" + w.id, std::move(root));
  }

  void makeMenuTemplate() {
    auto root = object("WeaponsMenu");
    auto& menu = root->addComponent<game::WeaponSelectionMenu>();
    engine::Object& stage = root->adoptChildForContent(object("Stage"));
    engine::Object& frame = root->adoptChildForContent(object("SelectFrame"));
    menu.weaponPosition = &stage;
    menu.currentSelectUI = &frame;
    // Cards follow the order of setup_.weapons, the same order in which buildScene() fills the
    // manager's punchesVariations.
    for (const WeaponSetup& w : setup_.weapons) {
      engine::Object& cardObject = root->adoptChildForContent(object("Card " + w.id));
      engine::Object& lock = cardObject.adoptChildForContent(object("Lock"));
      engine::Object& progress = cardObject.adoptChildForContent(object("Progress"));
      auto& card = cardObject.addComponent<game::WeaponCardTemplate>();
      card.weapon = eng.templates().find("weapons/" + w.id)->getComponent<game::WeaponData>();
      card.lockImage = {&lock};
      card.adText = &progress.addComponent<engine::Text>();
      card.displayImage = &cardObject.adoptChildForContent(object("Picture")).addComponent<engine::Image>();
      card.progressFill = &lock.adoptChildForContent(object("Fill")).addComponent<engine::RectTransform>();
      menu.weapons.push_back(&card);
    }
    eng.templates().add("ui/weapons_menu", std::move(root));
  }

  void makeAlertTemplate() {
    auto root = object("Alert");
    engine::Object& text = root->adoptChildForContent(object("Message"));
    auto& alert = root->addComponent<game::AlertMessage>();
    alert.message = &text.addComponent<engine::Text>();
    eng.templates().add("ui/alert", std::move(root));
  }

  // Runs when the scene is loaded, not in the constructor. It creates the scene's objects anew and
  // points the manager at them and at the templates, which stay in the registry.
  void buildScene() {
    engine::World& w = eng.world();
    engine::Object& canvas = w.createObject("Canvas");
    auto& gm = w.createObject("GameManager").addComponent<game::GameManager>();
    // Position i must hold "level_i", since tests compare the number in the built level's name
    // with the catalogue index.
    for (int i = 0; i < setup_.levels; ++i)
      gm.levels.push_back(eng.templates().find("levels/level_" + std::to_string(i)));
    gm.previewLevelObj = eng.templates().find("levels/preview");
    engine::Object& ground = w.createObject("Ground");
    ground.addComponent<engine::MeshRenderer>();
    gm.ground = &ground;
    gm.currentLevelNo = &w.createObject("LevelLabel", &canvas).addComponent<engine::Text>();
    gm.opponentDefeatedText = &w.createObject("DefeatedFoes", &canvas).addComponent<engine::Text>();
    // Tests look these overlays up by the names given here, through active(), so renaming one
    // makes its checks read false.
    gm.tutorialObj = &w.createObject("Tutorial", &canvas);
    gm.congratulationText = &w.createObject("Congratulation", &canvas);
    gm.skipBtn = &w.createObject("SkipButton", &canvas);
    gm.mainMenu = &w.createObject("MainOverlay", &canvas);
    gm.previewMenu = &w.createObject("PreviewOverlay", &canvas);
    gm.DebugMenu = &w.createObject("DebugMenu", &canvas);
    gm.canvas = &canvas;
    gm.alertMessage = eng.templates().find("ui/alert")->getComponent<game::AlertMessage>();
    gm.weaponsMenu = eng.templates().find("ui/weapons_menu");
    // Inside this loop w is a weapon setup and hides the world of the same name; after the loop w
    // is the world again.
    for (const WeaponSetup& w : setup_.weapons)
      gm.punchesVariations.push_back(eng.templates().find("weapons/" + w.id)->getComponent<game::WeaponData>());
    gm.defaultSkyColor = {0.2f, 0.4f, 0.8f, 1.0f};
    gm.defaultFloorColor = {0.5f, 0.5f, 0.5f, 1.0f};
    w.createObject("Router").addComponent<game::PluginCallbackManager>();
  }

  // Kept as a member because buildScene() reads it at load time, long after the constructor's
  // argument is gone.
  SceneSetup setup_;
};

}  // namespace flow_test
