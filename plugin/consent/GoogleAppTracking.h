#pragma once
// The consent scene's component: starts the AdMob SDK, asks the user for advertising consent with the
// consent SDK's form once per installation, hands the consent to analytics and to the mediation SDK,
// and then loads the next scene in build order. Every failure, and every decision that no form is
// needed, goes straight on to the next scene, so the game always proceeds.
//
// Flow: SDK start -> (asking, form not yet completed) consent update -> form load -> form on screen
// -> next scene. The form is offered again on later launches until one showing ends without error.
// All completions arrive in the services' pump.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Operations.h"
#include "services/admob/ConsentSdk.h"

namespace plugin::GpAppTrackingg {

class GoogleAppTracking : public engine::Component {
 public:
  // --- scene settings ---
  bool shouldShowAppTracking = true;
  bool isInitialized = false;
  std::shared_ptr<services::ConsentForm> _consentForm;
  services::DebugGeography debugGeography = services::DebugGeography::Disabled;
  bool tagForUnderAgeOfConsent = false;
  // Test devices for the SDK and the consent request; taken from "ads.admob.testDeviceIds" at creation.
  std::vector<std::string> TEST_DEVICE_IDS;

  void showGoogleConsent();
  void UpdateConsentInformation();
  void LoadConsentForm();
  void ShowConsentForm();
  // Forgets the consent SDK's stored state (a testing aid; nothing calls it).
  void ResetConsentInformation();

  void Awake() override;

  void fields(engine::Fields& f) override;
  static void operations(engine::Operations<GoogleAppTracking>& ops);
  // The platform services: the consent, AdMob, analytics and mediation SDKs.
  static void roles(engine::Roles& needs);

 private:
  void switchToPluginScene();
};

}  // namespace plugin::GpAppTrackingg
