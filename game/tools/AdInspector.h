#pragma once
// The ad inspector: a panel over the game for testers that shows, live, every advert format of
// both SDKs (state, ad unit or tier, last error, loads, shows, revenue this session), the time left
// on the interstitial cooldown and on the app-open advert's freshness, the remote values with where
// each came from, the device grade and the formats it switched off, and the consent state. Its
// actions steer the game only through the sandboxes and the remote table: the next load of a
// format fills or fails, the remote values are fetched now, a remote value is overridden for the
// rest of the run. Every action and every opening and closing is a trace record of kind
// "inspector", so a recorded session with the inspector replays.
//
// It sits on the ad plugin's persistent object and watches the SDK traffic from the start. It
// opens from the debug menu's "Ad inspector" button (through `AdInspectorOpener` on the button), from
// F12 in a window run, and by its operations (`call AdInspector.Open` in a scenario). A build for
// players (RelWithDebInfo, Release) opens it only while the debug menu is on (`GameManager::isDebug`);
// a Debug build always.
//
// Timing: Update phase; the panel's texts are refreshed a few times a second of real time.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Ref.h"
#include "engine/core/Roles.h"
#include "game/tools/AdTraffic.h"

namespace engine {
class Object;
class Button;
}  // namespace engine

namespace game {

class AdInspector : public engine::Component {
 public:
  engine::Ref<engine::Object> panelTemplate;  // the panel ("tools/ad_inspector"), made under the open scene's canvas
  float refreshSeconds = 0.25f;

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<AdInspector>& ops);
  // What it shows when the run has it: the debug switch, the remote table, the controller's back-off, the AdMob tier.
  static void roles(engine::Roles& needs);
  // The live inspector of an engine (the first made; none in a run without the plugin object).
  struct Shared {
    engine::Ref<AdInspector> instance;
  };
  static Shared& shared(engine::Engine& engine);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // False in a build for players while the debug menu is off: then nothing opens.
  bool allowed();
  void Open();
  void Close();
  void Toggle();
  bool isOpen() const { return open_; }
  // FORMAT: "interstitial", "rewarded", "appOpen" or "banner"; the next load of it, on either SDK,
  // comes back with no fill / with an advert, before any outcome already queued.
  void FailNextLoad(const std::string& format);
  void FillNextLoad(const std::string& format);
  // Fetches the remote values now, as the start-up fetch does.
  void FetchNow();
  // "name=value": the remote table entry of that name takes the value (its type's forms, as a
  // fetch would write it) for the rest of the run; later fetches do not undo it.
  void OverrideRemote(const std::string& assignment);

  const AdTraffic& traffic() const { return *traffic_; }
  // The panel's texts as they are now (also in the panel when it is open).
  std::string formatLine(const AdTraffic::Channel& channel);
  std::string timersText();
  std::string remoteText();
  std::string deviceText();

 private:
  void record(const std::string& action, nlohmann::json fields = nlohmann::json::object());
  // Real seconds since start-up: the clock of the trace's records.
  double now();
  void nextLoad(const std::string& format, bool fill);
  bool applyOverride(const std::string& name, const std::string& value, std::string& error);
  void buildPanel();
  void refresh();

  std::unique_ptr<AdTraffic> traffic_;
  int sink_ = 0;
  bool open_ = false;
  double lastRefresh_ = -1.0;
  engine::Ref<engine::Object> panel_;
  std::map<std::string, std::string> overrides_;  // by entry name
  std::optional<double> overriddenAfter_;         // the fetched values the overrides were last laid over
};

// On the debug menu's button: a click opens the engine's inspector, wherever it lives.
class AdInspectorOpener : public engine::Component {
 public:
  static void operations(engine::Operations<AdInspectorOpener>& ops);
  // The inspector, when the run has one (none without the plugin object).
  static void roles(engine::Roles& needs);
  void Open();
};

namespace roles {
// The engine's live ad inspector (AdInspector::shared(engine).instance), for its opener.
extern const engine::Role<AdInspector> kAdInspector;
}  // namespace roles

}  // namespace game
