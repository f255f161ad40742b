#pragma once
// A scene component for the runner's tests: operations that make the game do each thing the trace
// records (log lines, analytics, attribution, haptics, adverts, time scale, random draws, scenes).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"

namespace scenario_test {

class ScenarioProbe : public engine::Component {
 public:
  void Say(const std::string& line);
  void Event(const std::string& name);
  void Attribute(const std::string& name);
  void Pulse();
  void SlowDown(float scale);
  void Roll();
  void StartMediation();
  void LoadInterstitial();
  void ShowInterstitial();
  void LoadBanner();
  void LoadScene(const std::string& name);

  static void operations(engine::Operations<ScenarioProbe>& ops) {
    ops.add("Say", &ScenarioProbe::Say);
    ops.add("Event", &ScenarioProbe::Event);
    ops.add("Attribute", &ScenarioProbe::Attribute);
    ops.add("Pulse", &ScenarioProbe::Pulse);
    ops.add("SlowDown", &ScenarioProbe::SlowDown);
    ops.add("Roll", &ScenarioProbe::Roll);
    ops.add("StartMediation", &ScenarioProbe::StartMediation);
    ops.add("LoadInterstitial", &ScenarioProbe::LoadInterstitial);
    ops.add("ShowInterstitial", &ScenarioProbe::ShowInterstitial);
    ops.add("LoadBanner", &ScenarioProbe::LoadBanner);
    ops.add("LoadScene", &ScenarioProbe::LoadScene);
  }
};

}  // namespace scenario_test
