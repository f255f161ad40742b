#include "game/flow/GameManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "engine/core/Bindings.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/flow/AdLayer.h"
#include "game/flow/AlertMessage.h"
#include "game/flow/CameraFraming.h"
#include "game/flow/FlowServices.h"
#include "game/flow/GameRoles.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelResultCard.h"
#include "game/flow/LevelThemes.h"
#include "game/flow/PluginCallbackManager.h"
#include "game/flow/Remainder.h"
#include "game/flow/WeaponData.h"
#include "plugin/constants/StoreKeys.h"
#include "plugin/platform/PluginRoles.h"

namespace game {

ENGINE_COMPONENT(GameManager)

namespace {
// Operations this file schedules by name, resolved when the program starts.
const engine::OperationName<GameManager> kStartNextLevel{"StartNextLevel"};
}  // namespace

void GameManager::roles(engine::Roles& needs) {
  needs.need(roles::kAdLayer);
  needs.mayUse(plugin::roles::kPlatformServices);
}

GameManager::Shared& GameManager::shared(engine::Engine& engine) { return engine::stateOf<Shared>(engine); }

namespace {

namespace remote = plugin::remote;

// Accepts an empty reference, so a scene without menus, such as the one buildPlayScene makes, can
// leave those fields unset.
void setActive(const engine::Ref<engine::Object>& object, bool active) {
  if (object) object->setActive(active);
}

// A decimal 16-bit signed integer with optional surrounding blanks and sign; none for anything else.
std::optional<int> parseLevelNumber(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  // from_chars takes a minus sign but no plus, so the plus is skipped by hand. A digit must follow
  // it, otherwise "+-5" would pass as -5.
  if (begin < end && text[begin] == '+') {
    ++begin;
    if (begin == end || !std::isdigit(static_cast<unsigned char>(text[begin]))) return std::nullopt;
  }
  if (begin == end) return std::nullopt;
  int value = 0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end;
  auto [ptr, ec] = std::from_chars(first, last, value);
  // ptr must reach the end, which refuses "12a", and ec catches numbers too large for an int
  // before the 16-bit range is tested.
  if (ec != std::errc() || ptr != last || value < -32768 || value > 32767) return std::nullopt;
  return value;
}

}  // namespace

void GameManager::fields(engine::Fields& f) {
  f("levels", levels);
  f("_previewLevel", _previewLevel);
  f("previewLevelObj", previewLevelObj);
  f("previewMenu", previewMenu);
  f("ground", ground);
  f("currentLevelNo", currentLevelNo);
  f("tutorialObj", tutorialObj);
  f("congratulationText", congratulationText);
  f("skipBtn", skipBtn);
  f("alertMessage", alertMessage);
  f("canvas", canvas);
  f("punchesVariations", punchesVariations);
  f("playerCamera", playerCamera);
  f("opponentDefeatedText", opponentDefeatedText);
  f("mainMenu", mainMenu);
  f("weaponsMenu", weaponsMenu);
  f("defaultSkyColor", defaultSkyColor);
  f("defaultFloorColor", defaultFloorColor);
  f("mousePosition", mousePosition);
  f("DebugMenu", DebugMenu);
  f("isDebug", isDebug);
  f("previewOfferEvery", previewOfferEvery);
  f("resultCard", resultCard);
}

void GameManager::operations(engine::Operations<GameManager>& ops) {
  ops.add("StartLevel", &GameManager::StartLevel);
  // EndLevel schedules this operation by its name, so the string here and the one there must stay
  // the same.
  ops.add("StartNextLevel", &GameManager::StartNextLevel);
  ops.add("SetLevel", &GameManager::SetLevel);
  ops.add("RestartLevel", &GameManager::RestartLevel);
  ops.add("RestartScene", &GameManager::RestartScene);
  ops.add("SkipLevelBtn", &GameManager::SkipLevelBtn);
  ops.add("ActivateTutorial", &GameManager::ActivateTutorial);
  ops.add("RemoveAds", &GameManager::RemoveAds);
  ops.add("ShowRateMenu", &GameManager::ShowRateMenu);
  ops.add("ShowCollapseableBanner", &GameManager::ShowCollapseableBanner);
  ops.add("IncreaseDefeatedFoes", &GameManager::IncreaseDefeatedFoes);
  ops.add("OpenWeaponsMenu", &GameManager::OpenWeaponsMenu);
  ops.add("UnlockPunchBtn", &GameManager::UnlockPunchBtn);
  ops.add("_UnlockPunch", &GameManager::_UnlockPunch);
  ops.add("ClosePreview", &GameManager::ClosePreview);
  ops.add("StartPreviewPunch", &GameManager::startPreviewPunchOperation);
  ops.add("OfferWeapon", &GameManager::offerWeaponOperation);
  ops.add("DebugInput", &GameManager::DebugInput);
  ops.add("ResetDebugVarible", &GameManager::ResetDebugVarible);
  ops.add("CloseDebugMenu", &GameManager::CloseDebugMenu);
}

// The live manager and the play session are there from the moment the scene is built, so the roles
// of the scene's other components (the menus, the camera) are filled when its start is checked.
void GameManager::Awake() {
  shared(engine()).instance = this;
  PlaySession::attach(engine(), *this);
}

void GameManager::Start() {
  flow::initializeHaptics(engine());
  // A level built before this first frame (a SetLevel as the scene loaded) gives way to the stored
  // one, which is the one it asked for: two levels never stand at once.
  StartNextLevel();
  setActive(skipBtn, false);
  if (ground) {
    if (auto* renderer = ground->getComponent<engine::Renderer>()) floorMat = &renderer->material();
  }
  ChangePunch(false, 0);
  setActive(previewMenu, false);
  setActive(DebugMenu, false);
  if (opponentDefeatedText) opponentDefeatedText->text = std::to_string(GetDefeatedFoes());
  // The tweens ChangePunch started captured the colours from before start-up, so the scene moves
  // from those toward the weapon's colours; these two writes last only until their first update.
  SetMatrialValue(&skyMaterial(), "_SkyColor", defaultSkyColor);
  SetMatrialValue(floorMat, "_Color", defaultFloorColor);
  AdLayer& ads = peer(roles::kAdLayer);
  if (ads.remoteBoolean(remote::Banner)) {
    engine::log::info("BANNER_CALLING");
    ads.ShowBannerAd();
  }
  shared(engine()).cb_adLoop = ads.remoteNumber(remote::BannerLoop);
}

// The comparison matters when another manager has already registered itself: destroying the old
// one must not clear the new one's pointer.
void GameManager::OnDestroy() {
  // The shared counters outlive the scene; the live manager does not.
  if (shared(engine()).instance == this) shared(engine()).instance = nullptr;
  PlaySession::detach(engine(), *this);
}

// False tells the caller that there was no level to receive the call.
bool GameManager::enemyDefeated() {
  if (!currentLevel) return false;
  currentLevel->ManageEnemies();
  return true;
}

bool GameManager::levelEndRequested() {
  if (!currentLevel) return false;
  currentLevel->EndLevel();
  return true;
}

void GameManager::StartLevel() {
  const Shared& counters = shared(engine());
  engine::log::info(std::to_string(counters.streak));
  setActive(skipBtn, false);
  stopRoutine(skipRoutine_);
  skipRoutine_ = startRoutine(ActivateSkip());

  engine::Store& store = engine().store();
  const int shown = engine::read(store, plugin::keys::levleNo_UI, 1);
  engine::log::info(std::to_string(remainder(counters.streak, counters.adLoop)));
  AdLayer& ads = peer(roles::kAdLayer);
  if (remainder(counters.streak, counters.cb_adLoop) == 0 && ads.remoteBoolean(remote::Banner)) {
    engine::log::info("BANNER_CALLING");
    ads.ShowBannerAd();
  }
  setActive(congratulationText, false);
  hideResultCard();
  defeatsAtLevelStart_ = GetDefeatedFoes();
  showLevelLabel(shown);
  setActive(tutorialObj, shown == 1);

  const engine::Object* levelTemplate = nullptr;
  if (offerLevelPending_) _previewLevel = true;
  if (_previewLevel) {
    levelTemplate = previewLevelObj.get();
  } else if (!levels.empty()) {
    int index = engine::read(store, plugin::keys::levelNo, 0);
    if (index < 0 || index >= static_cast<int>(levels.size())) {
      // A store written by a build with a longer catalogue: play the first level rather than fail.
      engine::log::warning("stored levelNo " + std::to_string(index) + " is outside the catalogue of " +
                           std::to_string(levels.size()) + " levels; building level 0");
      index = 0;
    }
    levelTemplate = levels[index].get();
  }
  if (!levelTemplate) {
    engine::log::error("GameManager: no level template to build");
    currentLevel = nullptr;
    return;
  }
  engine::Object& level = engine().templates().instantiate(*levelTemplate);
  LevelThemes::dress(engine(), level, _previewLevel ? 0 : engine::read(engine().store(), plugin::keys::levelNo, 0));
  currentLevel = level.getComponent<LevelManager>();
  // The console's one line per level: where the player is.
  engine::log::notice(_previewLevel ? "Weapon offer: \"" + level.name() + "\""
                                    : "Level " + std::to_string(shown) + ": \"" + level.name() + "\"");
  frameLevel();
  if (!currentLevel) {
    engine::log::warning("level \"" + level.name() + "\" has no LevelManager");
    return;
  }
  // The flow follows the level it built: the events go with the level, the subscriptions with
  // whichever of the two goes first.
  currentLevel->enemyDefeated.subscribe(lifeToken(), [this] { IncreaseDefeatedFoes(); });
  currentLevel->ended.subscribe(lifeToken(), [this] { EndLevel(1.5f, false); });
}

void GameManager::frameLevel() {
  CameraFraming* framing = playerCamera ? playerCamera->getComponent<CameraFraming>() : nullptr;
  if (engine::Object* level = levelRoot(); framing && level) framing->frame(*level, lookTarget.get());
}

engine::Routine GameManager::ActivateSkip() {
  co_await engine::WaitSeconds{5.0f};
  setActive(skipBtn, true);
}

void GameManager::EndLevel(float delay, bool resetStreak) {
  if (!_previewLevel) IncreaseLevel();
  if (resetStreak) {
    shared(engine()).streak = 1;
    peer(roles::kAdLayer).ResetInterstitialTime();
  }
  setActive(skipBtn, false);
  stopRoutine(skipRoutine_);
  invoke(kStartNextLevel, delay);
  if (!resetStreak) completedLevelsForOffer();
  // A skip goes straight on; a preview level is not the player's own.
  if (!resetStreak && !_previewLevel) showResultCard();
}

void GameManager::showResultCard() {
  hideResultCard();
  if (!resultCard || !canvas) return;
  LevelResultCard::Result result;
  result.level = engine::read(engine().store(), plugin::keys::levleNo_UI, 1) - 1;
  result.defeats = std::max(0, GetDefeatedFoes() - defeatsAtLevelStart_);
  result.offerEvery = previewOfferEvery;
  // An offer about to open has counted this level and started again from none.
  result.towardOffer = offerLevelPending_ ? previewOfferEvery : levelsSinceOffer_;
  result.weaponsLeft = std::any_of(punchesVariations.begin(), punchesVariations.end(),
                                   [&](const auto& weapon) { return weapon && !IsItemUnlocked(weapon->weaponID); });
  // The card takes the middle of the screen; the level 1 hint has done its work by now.
  setActive(tutorialObj, false);
  engine::Object& card = engine().templates().instantiate(*resultCard, canvas.get());
  resultCardShown_ = &card;
  if (auto* view = card.getComponent<LevelResultCard>()) view->Show(result);
}

void GameManager::hideResultCard() {
  if (resultCardShown_) engine::destroy(*resultCardShown_);
  resultCardShown_ = nullptr;
}

void GameManager::IncreaseLevel() {
  Shared& counters = shared(engine());
  engine::Store& store = engine().store();
  const int index = engine::read(store, plugin::keys::levelNo, 0);
  const int count = static_cast<int>(levels.size());
  const int shown = engine::read(store, plugin::keys::levleNo_UI, 1) + 1;
  const int next = shown > count ? engine().random().range(0, count) : remainder(index + 1, count);
  engine::log::info(std::to_string(next));

  AdLayer& ads = peer(roles::kAdLayer);
  if (shown > ads.remoteNumber(remote::InterstitialLevel)) {
    engine::write(store, plugin::keys::AppOpencheck_, 1);
    if (ads.remoteBoolean(remote::InterstitialAfterLevel)) {
      engine::log::info("NormalINTERSTITIAL");
      ads.ShowInterstitial();
    }
    counters.streak = counters.streak + 1;
  } else {
    counters.streak = counters.adLoop - 1;
  }
  flow::logEvent(engine(), "Levels", {{"LevelStarted", std::to_string(shown)}});
  engine::write(store, plugin::keys::levelNo, next);
  engine::write(store, plugin::keys::levleNo_UI, shown);
  if (remainder(counters.streak, 14) == 0 || shown == 4) ShowRateMenu();
}

// A level marked for destruction can still be referenced by currentLevel, so it is reported as
// absent here.
engine::Object* GameManager::levelRoot() const {
  if (!currentLevel || currentLevel->object().isDestroying()) return nullptr;
  return &currentLevel->object();
}

void GameManager::takeAway(engine::Object& object) {
  // A destroy completes at the end of the frame. Taken away from a button (the input phase, before
  // the physics steps), a level would meet the one built in its place in this frame's steps: its
  // hazards would defeat the new level's enemies before the player sees them. Deactivated, its
  // bodies and colliders leave the physics world now.
  object.setActive(false);
  engine::destroy(object);
}

void GameManager::StartNextLevel() {
  if (currentLevel) takeAway(currentLevel->object());
  StartLevel();
}

void GameManager::SetLevel(const std::string& level) {
  const std::optional<int> parsed = parseLevelNumber(level);
  if (!parsed) {
    engine::log::warning("SetLevel: \"" + level + "\" is not a level number (-32768..32767); nothing changed");
    return;
  }
  const int count = static_cast<int>(levels.size());
  // Numbers beyond the catalogue wrap: with 10 levels, "13" gives label 3 and index 2.
  const int shown = remainder(*parsed, count);
  if (shown <= 0) {
    engine::log::warning("SetLevel: " + std::to_string(*parsed) + " gives no level of a catalogue of " +
                         std::to_string(count) + "; nothing changed");
    return;
  }
  engine::Store& store = engine().store();
  engine::write(store, plugin::keys::levelNo, shown - 1);
  engine::write(store, plugin::keys::levleNo_UI, shown);
  StartNextLevel();
}

void GameManager::RestartLevel() {
  if (!currentLevel) return;
  takeAway(currentLevel->object());
  StartLevel();
}

void GameManager::RestartScene() { engine().scenes().load(0); }

void GameManager::SkipLevelBtn() {
  PluginCallbackManager::shared(engine()).reward = &PluginCallbackManager::SkipLevelReward;
  PluginCallbackManager::shared(engine()).extraScripts = this;
  AdLayer& ads = peer(roles::kAdLayer);
  if (ads.remoteBoolean(remote::RewardedSkip)) {
    engine::log::info("REWARDED_CALLING");
    ads.ShowRewarded();
  }
}

void GameManager::ActivateTutorial(bool status) { setActive(tutorialObj, status); }

void GameManager::RemoveAds() { peer(roles::kAdLayer).disableAds(engine()); }

void GameManager::ShowRateMenu() { peer(roles::kAdLayer).PromptRateMenu(); }

// The store holds the only count, so it stays right even when there is no text to show it.
void GameManager::IncreaseDefeatedFoes() {
  const int n = GetDefeatedFoes() + 1;
  engine::write(engine().store(), plugin::keys::defeatedFoes, n);
  if (opponentDefeatedText) opponentDefeatedText->text = std::to_string(n);
}

int GameManager::GetDefeatedFoes() const { return engine::read(engine().store(), plugin::keys::defeatedFoes, 0); }

void GameManager::showLevelLabel(int shown) {
  if (currentLevelNo) currentLevelNo->text = "关卡:" + std::to_string(shown);
}

}  // namespace game
