/*
 * Wires the sandboxes to one context, applies settings to them, steps them and exposes them as a
 * struct of interface pointers.
 */
#include "services/SandboxServices.h"

namespace services {

SandboxServices::SandboxServices(const nlohmann::json& sandboxSection) { configure(sandboxSection); }

ConfigErrors SandboxServices::configure(const nlohmann::json& sandboxSection)
{
    ConfigErrors errors;
    const ConfigReader sandbox(sandboxSection, "sandbox", errors);
    context_.configure(sandbox);
    mediation_.configure(sandbox.child("mediation"));
    mobileAds_.configure(sandbox.child("admob"));
    consent_.configure(sandbox.child("consent"));
    analytics_.configure(sandbox.child("analytics"));
    appServices_.configure(sandbox.child("appServices"));
    remoteConfig_.configure(sandbox.child("remoteConfig"));
    review_.configure(sandbox.child("review"));
    if (sandbox.has("device"))
        device_.configure(sandbox.child("device"));
    network_.configure(sandbox.child("network"));
    for (const std::string& e : errors)
        context_.warning("settings", e);
    // The stored list grows over all calls, while the return value holds this call's problems
    // only: two in the first call and one in the second leave three stored and one returned.
    configErrors_.insert(configErrors_.end(), errors.begin(), errors.end());
    return errors;
}

void SandboxServices::pump(double realNow, double scaledDeltaSeconds)
{
    // Due callbacks run before the tweens move in the same frame.
    context_.pump(realNow);
    tweener_.advance(scaledDeltaSeconds);
}

Platform SandboxServices::platform()
{
    // The pointers lead to members of this object, so the returned struct must not be used after
    // the SandboxServices is destroyed.
    Platform p;
    p.mediation = &mediation_;
    p.mobileAds = &mobileAds_;
    p.consent = &consent_;
    p.analytics = &analytics_;
    p.engineAnalytics = &engineAnalytics_;
    p.crashReporting = &crashReporting_;
    p.appServices = &appServices_;
    p.remoteConfig = &remoteConfig_;
    p.attribution = &attribution_;
    p.review = &review_;
    p.haptics = &haptics_;
    p.tweening = &tweener_;
    p.device = &device_;
    p.network = &network_;
    p.garbageCollector = &garbageCollector_;
    return p;
}

} // namespace services
