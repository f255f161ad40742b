#pragma once
// The platform services as the system's parts see them: interfaces only. A sandbox fills this in
// today; a real SDK binding would fill in the same fields.

namespace services {

class MediationSdk;
class MobileAds;
class ConsentSdk;
class Analytics;
class EngineAnalytics;
class CrashReporting;
class AppServices;
class RemoteConfig;
class Attribution;
class InAppReview;
class Haptics;
class Tweening;
class DeviceInfo;
class Reachability;
class GarbageCollector;

struct Platform {
    MediationSdk* mediation = nullptr;
    MobileAds* mobileAds = nullptr;
    ConsentSdk* consent = nullptr;
    Analytics* analytics = nullptr;
    EngineAnalytics* engineAnalytics = nullptr;
    CrashReporting* crashReporting = nullptr;
    AppServices* appServices = nullptr;
    RemoteConfig* remoteConfig = nullptr;
    Attribution* attribution = nullptr;
    InAppReview* review = nullptr;
    Haptics* haptics = nullptr;
    Tweening* tweening = nullptr;
    DeviceInfo* device = nullptr;
    Reachability* network = nullptr;
    GarbageCollector* garbageCollector = nullptr;
};

} // namespace services
