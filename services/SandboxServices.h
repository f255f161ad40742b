#pragma once
// Every platform service as a sandbox, sharing one context, built from the settings' "sandbox"
// section. The app owns one, hands `platform()` to the system's parts and calls `pump` once per frame.
//
// Frame phase: call `pump(realNow, scaledDelta)` once per frame, after input and before the physics
// steps, with the engine's real time since start-up and the frame's scaled delta. Every sandbox
// callback, every overlay countdown and every tween update happens inside that call, nowhere else.

#include <nlohmann/json.hpp>

#include "services/Platform.h"
#include "services/admob/SandboxConsent.h"
#include "services/admob/SandboxMobileAds.h"
#include "services/analytics/SandboxAnalytics.h"
#include "services/analytics/SandboxAppServices.h"
#include "services/analytics/SandboxCrashReporting.h"
#include "services/attribution/SandboxAttribution.h"
#include "services/core/SandboxContext.h"
#include "services/device/SandboxDeviceInfo.h"
#include "services/gc/AllocatorGarbageCollector.h"
#include "services/haptics/SandboxHaptics.h"
#include "services/mediation/SandboxMediationSdk.h"
#include "services/network/SandboxReachability.h"
#include "services/remote/SandboxRemoteConfig.h"
#include "services/review/SandboxInAppReview.h"
#include "services/tween/Tweener.h"

namespace services {

class SandboxServices {
public:
    // `sandboxSection` is the settings' "sandbox" object (absent keys keep their documented defaults).
    explicit SandboxServices(const nlohmann::json& sandboxSection = nlohmann::json::object());
    SandboxServices(const SandboxServices&) = delete;
    SandboxServices& operator=(const SandboxServices&) = delete;

    // Applies a "sandbox" block at any time (scenario runners change outcomes mid-run): defaults are
    // replaced, "next" outcomes are queued after those already waiting. Returns the problems found;
    // each one left its value unchanged.
    ConfigErrors configure(const nlohmann::json& sandboxSection);
    const ConfigErrors& configErrors() const { return configErrors_; }

    void pump(double realNow, double scaledDeltaSeconds);

    Platform platform();

    SandboxContext& context() { return context_; }
    CallLog& callLog() { return context_.log; }
    Presentation& presentation() { return context_.presentation; }

    SandboxMediationSdk& mediation() { return mediation_; }
    SandboxMobileAds& mobileAds() { return mobileAds_; }
    SandboxConsent& consent() { return consent_; }
    SandboxAnalytics& analytics() { return analytics_; }
    SandboxEngineAnalytics& engineAnalytics() { return engineAnalytics_; }
    SandboxCrashReporting& crashReporting() { return crashReporting_; }
    SandboxAppServices& appServices() { return appServices_; }
    SandboxRemoteConfig& remoteConfig() { return remoteConfig_; }
    SandboxAttribution& attribution() { return attribution_; }
    SandboxInAppReview& review() { return review_; }
    SandboxHaptics& haptics() { return haptics_; }
    Tweener& tweener() { return tweener_; }
    SandboxDeviceInfo& device() { return device_; }
    SandboxReachability& network() { return network_; }
    AllocatorGarbageCollector& garbageCollector() { return garbageCollector_; }

private:
    SandboxContext context_;
    SandboxMediationSdk mediation_{context_};
    SandboxMobileAds mobileAds_{context_};
    SandboxConsent consent_{context_};
    SandboxAnalytics analytics_{context_};
    SandboxEngineAnalytics engineAnalytics_{context_};
    SandboxCrashReporting crashReporting_{context_};
    SandboxAppServices appServices_{context_};
    SandboxRemoteConfig remoteConfig_{context_};
    SandboxAttribution attribution_{context_};
    SandboxInAppReview review_{context_};
    SandboxHaptics haptics_{context_};
    Tweener tweener_{&context_.log};
    SandboxDeviceInfo device_{context_};
    SandboxReachability network_{context_};
    AllocatorGarbageCollector garbageCollector_{&context_};
    ConfigErrors configErrors_;
};

} // namespace services
