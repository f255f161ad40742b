#pragma once
// Runs one play session in the main scene: builds the current level from the level catalogue, keeps
// the persisted level counters, decides at each level end what comes next (interstitial, banner,
// rating prompt), builds the selected weapon and tints the scene to it, shows alerts and the hidden
// debug menu, and holds the scene references that the arm, the enemies and the menus read through
// the role `roles::kGameManager` (game/flow/GameRoles.h), which is `GameManager.instance`.
//
// Timing: start-up runs in Start (before the main scene's first frame). Level rebuilds are scheduled
// calls by name ("StartNextLevel") in scaled game time and are never cancelled. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Roles.h"
#include "game/level/PlaySession.h"

namespace engine {
class Object;
class Text;
class Material;
}  // namespace engine

namespace game {

class LevelManager;
class WeaponData;
class AlertMessage;

class GameManager : public engine::Component, public PlaySession {
 public:
  // ---- configured in the scene (Part of the field list) ----
  std::vector<engine::Ref<engine::Object>> levels;  // the level catalogue (templates); at least one
  bool _previewLevel = false;
  engine::Ref<engine::Object> previewLevelObj;
  engine::Ref<engine::Object> previewMenu;
  engine::Ref<engine::Object> ground;
  engine::Ref<engine::Text> currentLevelNo;
  engine::Ref<engine::Object> tutorialObj;
  engine::Ref<engine::Object> congratulationText;
  engine::Ref<engine::Object> skipBtn;
  engine::Ref<AlertMessage> alertMessage;                  // the alert template
  engine::Ref<engine::Object> canvas;                      // parent of alerts
  std::vector<engine::Ref<WeaponData>> punchesVariations;  // the weapon catalogue (templates)
  engine::Ref<engine::Object> playerCamera;
  engine::Ref<engine::Text> opponentDefeatedText;
  engine::Ref<engine::Object> mainMenu;
  engine::Ref<engine::Object> weaponsMenu;  // the weapon selection menu template
  engine::Color defaultSkyColor{0.45f, 0.7f, 1.0f, 1.0f};
  engine::Color defaultFloorColor{0.85f, 0.85f, 0.85f, 1.0f};
  engine::Ref<engine::Object> mousePosition;
  engine::Ref<engine::Object> DebugMenu;
  bool isDebug = false;
  // Every how many completed levels the weapon offer opens (0: never), over `previewLevelObj`.
  int previewOfferEvery = 0;
  // The card shown between a completed level and the next (a template, made under `canvas`).
  engine::Ref<engine::Object> resultCard;

  // ---- runtime ----
  // What the game managers of one engine share: the live manager and the streak counters, which
  // outlive a scene restart. Made when the engine first asks and gone with it.
  struct Shared {
    engine::Ref<GameManager> instance;  // reads as none once that manager is destroyed
    int streak = 1;
    int adLoop = 1;
    int cb_adLoop = 4;
  };
  static Shared& shared(engine::Engine& engine);
  engine::Ref<LevelManager> currentLevel;
  engine::Ref<engine::Object> lookTarget;  // first child of the current weapon object
  int currentPunchIndex = 0;
  engine::Material* floorMat = nullptr;

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<GameManager>& ops);
  // The ad layer: every level end and start asks it for adverts and remote switches. The platform
  // services when there are some: the colour tweens (without them a colour is set at once).
  static void roles(engine::Roles& needs);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // What the arm, the enemies and the level objects see of the game (PlaySession).
  engine::Object* playCamera() const override { return playerCamera.get(); }
  engine::Object* pointerMarker() const override { return mousePosition.get(); }
  engine::Object* lookAtTarget() const override { return lookTarget.get(); }
  engine::Object* levelRoot() const override;
  bool enemyDefeated() override;
  bool levelEndRequested() override;

  // ---- level lifecycle ----
  void StartLevel();
  void StartNextLevel();
  void EndLevel(float delay, bool resetStreak);
  void IncreaseLevel();
  void SetLevel(const std::string& level);
  void RestartLevel();
  void RestartScene();
  void SkipLevelBtn();
  engine::Routine ActivateSkip();
  void ActivateTutorial(bool status);
  void RemoveAds();
  void ShowRateMenu();
  void ShowCollapseableBanner() {}
  void IncreaseDefeatedFoes();
  int GetDefeatedFoes() const;

  // ---- weapons ----
  void ChangePunch(bool preview, int index);
  int Selectweapon();
  bool IsItemUnlocked(const std::string& id) const;
  void OpenWeaponsMenu();
  engine::Routine StartPreviewPunch();
  void UnlockPunchBtn();
  void _UnlockPunch();
  void ClosePreview();
  // Starts the weapon offer for the locked weapon `Selectweapon` picks; false with nothing locked.
  bool OfferWeapon();
  int previewIndex() const { return _previewIndex; }

  // ---- looks, alerts, debug entry ----
  void SetMatrialValue(engine::Material* material, const std::string& varibleName, const engine::Color& val);
  engine::Color GetMatrialValue(engine::Material* material, const std::string& varibleName) const;
  void SetMatrialValueOvertime(engine::Material* material, const std::string& varibleName, const engine::Color& val);
  static void ShowAlertMessage(engine::Engine& engine, const std::string& message);
  int DebugCondition() const { return debugCondition; }
  void DebugCondition(int value);
  void DebugInput(int x);
  void ResetDebugVarible();
  void CloseDebugMenu();

 private:
  // Takes a level or a weapon away at once: out of the physics world now, destroyed at the frame's end.
  static void takeAway(engine::Object& object);
  // Frames the running level for the screen and puts the weapon at the thumb's place, before the
  // next physics step: a weapon left where the last level's camera had it could touch the new
  // level's enemies.
  void frameLevel();
  void startPreviewPunchOperation() { previewRoutine_ = startRoutine(StartPreviewPunch()); }
  void offerWeaponOperation() { OfferWeapon(); }
  void showLevelLabel(int shown);
  engine::Material& skyMaterial();
  void completedLevelsForOffer();

  int _previewIndex = 0;
  engine::Ref<engine::Object> currentPunch;
  int debugCondition = 0;
  engine::RoutineHandle skipRoutine_;
  engine::RoutineHandle previewRoutine_;
  void showResultCard();
  void hideResultCard();
  engine::Ref<engine::Object> resultCardShown_;
  int defeatsAtLevelStart_ = 0;
  int levelsSinceOffer_ = 0;
  bool offerLevelPending_ = false;  // an offer is open or opening: the next build is the preview level
};

}  // namespace game
