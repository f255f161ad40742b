#pragma once
// The ad test scene's sample screen (content/scenes/AdTest.json): one button for every request of the
// ad interface, sent through the same components the game uses (the ad controller, the AdMob tier
// manager, the app-open manager, the remote table, the consent SDK), and a live log of every SDK
// callback and advert event as it arrives (each line also goes into the game's log as "Ad test: ...",
// without its arguments). Each request is a trace record of kind "adtest".
//
//   {"operation": "Request", "argument": "admob.rewarded.load", "target": {"ref": "tester"}}
//
// Requests: interstitial.load, interstitial.show, rewarded.show, banner.show, banner.hide,
// banner.destroy, admob.interstitial.load, admob.interstitial.show, admob.rewarded.load (the next
// tier), admob.rewarded.show, admob.banner.show, admob.banner.hide, admob.banner.destroy,
// appOpen.load, appOpen.show, rating.prompt, consent.reset, consent.show, remote.fetch.
//
// Timing: requests run when their button is clicked; the log takes records as the trace does and
// shows the newest lines in its text each frame.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class AdTestScene : public engine::Component {
 public:
  engine::Ref<engine::Text> log;  // the live log
  int logLines = 22;              // lines shown, newest last

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<AdTestScene>& ops);
  // What each request goes to, when this run has it: a request with nothing to go to says so on the bench.
  static void roles(engine::Roles& needs);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Sends one request by its name; an unknown name is logged and sends nothing.
  void Request(const std::string& name);
  static const std::vector<std::string>& requests();
  // Every line logged so far (the text shows the last `logLines`).
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void add(std::string line, const std::string& logged = "");
  void heard(const nlohmann::ordered_json& record);
  void showConsentForm();

  int sink_ = 0;
  std::vector<std::string> lines_;
  bool dirty_ = true;
};

// A button that opens a scene by name (the debug menu's way into the test scene, and back).
class SceneOpener : public engine::Component {
 public:
  std::string sceneName;
  void fields(engine::Fields& f) override { f("sceneName", sceneName); }
  static void operations(engine::Operations<SceneOpener>& ops);
  void Open();
};

}  // namespace game
