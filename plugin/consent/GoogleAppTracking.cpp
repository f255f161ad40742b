/*
 * Runs a chain of asynchronous SDK calls in which the callback of one step starts the next, and a
 * failure leaves the chain through switchToPluginScene. Awake sets up the ads SDK and starts the
 * chain, and the loaded form waits in _consentForm between loading and showing. A form that closes
 * without error is recorded through GoogleAppTrackingConstants, which showGoogleConsent consults
 * before it asks again.
 */
#include "plugin/consent/GoogleAppTracking.h"

#include <fmt/format.h>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "plugin/ads/AdsIds.h"
#include "plugin/consent/GoogleAppTrackingConstants.h"
#include "plugin/platform/PluginRoles.h"
#include "plugin/platform/ServiceHub.h"
#include "services/admob/MobileAds.h"
#include "services/analytics/Analytics.h"
#include "services/mediation/MediationSdk.h"

namespace plugin::GpAppTrackingg {

ENGINE_COMPONENT(GoogleAppTracking)

void GoogleAppTracking::roles(engine::Roles& needs) { needs.need(roles::kPlatformServices); }

void GoogleAppTracking::fields(engine::Fields& f) {
  f("shouldShowAppTracking", shouldShowAppTracking);
  f("isInitialized", isInitialized);
  f("debugGeography", debugGeography);
  f("tagForUnderAgeOfConsent", tagForUnderAgeOfConsent);
}

void GoogleAppTracking::operations(engine::Operations<GoogleAppTracking>& ops) {
  ops.add("showGoogleConsent", &GoogleAppTracking::showGoogleConsent);
  ops.add("UpdateConsentInformation", &GoogleAppTracking::UpdateConsentInformation);
  ops.add("LoadConsentForm", &GoogleAppTracking::LoadConsentForm);
  ops.add("ShowConsentForm", &GoogleAppTracking::ShowConsentForm);
  ops.add("ResetConsentInformation", &GoogleAppTracking::ResetConsentInformation);
}

void GoogleAppTracking::Awake() {
  // Filled before anything else, because both the request configuration below and the later
  // consent request use this list.
  TEST_DEVICE_IDS = AdsIds::TestDeviceIds(engine());
  // When this is already set at creation, the SDK start is skipped and so is the form:
  // showGoogleConsent is not called on this path.
  if (isInitialized) {
    switchToPluginScene();
    return;
  }
  services::MobileAds& ads = peer(roles::kPlatformServices).admob();
  ads.setAppPauseOnFullScreenAds(true);
  ads.setRaiseAdEventsOnMainThread(true);
  ads.setRequestConfiguration(services::RequestConfiguration{TEST_DEVICE_IDS});
  engine::log::info("Google Mobile Ads Initializing.");
  // The callback may run after this component is gone, so it captures a Ref and tests it before
  // touching any member. The other callbacks in this class follow the same pattern.
  engine::Ref<GoogleAppTracking> self = this;
  ads.initialize([self](const std::optional<services::InitializationStatus>& status) {
    if (!self) return;
    if (!status) {
      engine::log::error("Google Mobile Ads initialization failed.");
      self->switchToPluginScene();
      return;
    }
    // The adapter states are only logged; one that is not ready does not hold up the consent step.
    for (const auto& [adapter, adapterStatus] : *status)
      engine::log::info(
          fmt::format("Adapter {0} is {1}", adapter,
                      adapterStatus.initializationState == services::AdapterState::Ready ? "Ready" : "NotReady"));
    engine::log::info("Google Mobile Ads initialization complete.");
    self->isInitialized = true;
    self->showGoogleConsent();
  });
}

void GoogleAppTracking::showGoogleConsent() {
  // Either reason is enough to skip the form: the scene setting is off, or an earlier showing was
  // recorded as completed.
  if (!shouldShowAppTracking || GoogleAppTrackingConstants::hasShownGpAppTrackiing(engine())) {
    switchToPluginScene();
    return;
  }
  // This method is also registered as an operation. If Awake returned early, these two settings
  // have not been made yet, so they are made here.
  services::MobileAds& ads = peer(roles::kPlatformServices).admob();
  ads.setRaiseAdEventsOnMainThread(true);
  ads.setAppPauseOnFullScreenAds(true);
  UpdateConsentInformation();
}

void GoogleAppTracking::UpdateConsentInformation() {
  ServiceHub& hub = peer(roles::kPlatformServices);
  engine::log::info("Updating consent information.");
  services::ConsentRequestParameters parameters;
  parameters.debugSettings.debugGeography = debugGeography;
  parameters.debugSettings.testDeviceHashedIds = TEST_DEVICE_IDS;
  parameters.tagForUnderAgeOfConsent = tagForUnderAgeOfConsent;
  engine::Ref<GoogleAppTracking> self = this;
  services::ConsentSdk& consent = hub.consent();
  // The SDK object is captured by reference for the status line below, so it has to outlive the
  // request; the test of self covers only the component.
  consent.update(parameters, [self, &consent](const std::optional<services::FormError>& error) {
    if (!self) return;
    if (error) {
      engine::log::error("Failed to update consent information with error: " + error->message);
      self->switchToPluginScene();
      return;
    }
    engine::log::info(fmt::format("Consent information updated to {0}. You may load the consent form.",
                                  services::toString(consent.consentStatus())));
    // Loaded whatever the status: the form itself knows whether it has anything to ask.
    self->LoadConsentForm();
  });
}

void GoogleAppTracking::LoadConsentForm() {
  ServiceHub& hub = peer(roles::kPlatformServices);
  engine::log::info("Loading consent form.");
  engine::Ref<GoogleAppTracking> self = this;
  hub.consent().loadForm(
      [self](std::shared_ptr<services::ConsentForm> form, const std::optional<services::FormError>& error) {
        if (!self) return;
        // A missing form is what counts as failure, not the error value. The error can be absent
        // even then, hence the fallback text.
        if (!form) {
          engine::log::error("Failed to load consent form with error: " +
                             (error ? error->message : std::string("unknown error")));
          self->switchToPluginScene();
          return;
        }
        // Stored before the call below, because ShowConsentForm takes no argument and reads the
        // form from this member. The shared pointer also keeps the form alive while it is on
        // screen.
        self->_consentForm = std::move(form);
        engine::log::info("Consent form is loaded and is ready to show.");
        self->ShowConsentForm();
      });
}

void GoogleAppTracking::ShowConsentForm() {
  // ShowConsentForm can be called by name as an operation, so it may run before any form has been
  // loaded.
  if (!_consentForm) {
    engine::log::error("Failed to show consent form with error: no form is loaded");
    switchToPluginScene();
    return;
  }
  engine::Ref<GoogleAppTracking> self = this;
  _consentForm->show([self](const std::optional<services::FormError>& error) {
    if (!self) return;
    if (error) {
      engine::log::error("Failed to show consent form with error: " + error->message);
    } else {
      using services::AnalyticsConsentStatus;
      using services::AnalyticsConsentType;
      self->peer(roles::kPlatformServices)
          .analytics()
          .setConsent({{AnalyticsConsentType::AdUserData, AnalyticsConsentStatus::Granted},
                       {AnalyticsConsentType::AnalyticsStorage, AnalyticsConsentStatus::Granted},
                       {AnalyticsConsentType::AdPersonalization, AnalyticsConsentStatus::Granted},
                       {AnalyticsConsentType::AdStorage, AnalyticsConsentStatus::Granted}});
      // Written before the scene change below. From then on showGoogleConsent finds the flag and
      // goes past the form.
      GoogleAppTrackingConstants::setAppTracking(self->engine(), true);
    }
    // Reached with or without an error, so a form that could not be shown does not keep the player
    // in this scene.
    self->switchToPluginScene();
  });
}

// Clears the consent SDK's state only. The flag written by setAppTracking is not touched here, so
// after a completed form showGoogleConsent still skips the request.
void GoogleAppTracking::ResetConsentInformation() {
  peer(roles::kPlatformServices).consent().reset();
  engine::log::info("Consent information has been reset.");
}

void GoogleAppTracking::switchToPluginScene() {
  services::MediationSdk& mediation = peer(roles::kPlatformServices).mediation();
  mediation.setConsent(true);
  mediation.setMetaData("do_not_sell", "false");
  engine::Scenes& scenes = engine().scenes();
  // Depends on the build order: from index 0 this loads index 1, so the consent scene must have a
  // scene after it. The mediation values are set first, so they are in place before the load is
  // requested.
  scenes.load(scenes.activeBuildIndex() + 1);
}

}  // namespace plugin::GpAppTrackingg
