#pragma once
// Counts real seconds from the first frame of this launch and, at twelve thresholds between 1 and
// 40 minutes whose switch is on, sends a session event (analytics and attribution) named after the
// threshold and raises the threshold's event (one per engine). The count ignores the time scale; nothing is
// persisted, so every launch counts from zero. Each threshold is tested once, about i + 1.5 s of
// real time after the first frame for a threshold of i seconds.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "services/core/Event.h"

namespace plugin {

class VantleSessionAnalyticsManager : public engine::Component {
 public:
  enum class SessionThreshold : std::int32_t {
    Session_1_Minutes = 0,
    Session_2_Minutes = 1,
    Session_3_Minutes = 2,
    Session_4_Minutes = 3,
    Session_5_Minutes = 4,
    Session_10_Minutes = 5,
    Session_15_Minutes = 6,
    Session_20_Minutes = 7,
    Session_25_Minutes = 8,
    Session_30_Minutes = 9,
    Session_35_Minutes = 10,
    Session_40_Minutes = 11,
  };

  // Delegate types of the per-engine events (parameterless).
  using on1minute = std::function<void()>;
  using on2minute = std::function<void()>;
  using on3minute = std::function<void()>;
  using on4minute = std::function<void()>;
  using on5minute = std::function<void()>;
  using on10minute = std::function<void()>;
  using on15minute = std::function<void()>;
  using on20minute = std::function<void()>;
  using on25minute = std::function<void()>;
  using on30minute = std::function<void()>;
  using on35minute = std::function<void()>;
  using on40minute = std::function<void()>;

  bool for1minutes = false;
  bool for2minutes = false;
  bool for3minutes = false;
  bool for4minutes = false;
  bool for5minutes = false;
  bool for10minutes = false;
  bool for15minutes = false;
  bool for20minutes = false;
  bool for25minutes = false;
  bool for30minutes = false;
  bool for35minutes = false;
  bool for40minutes = false;

  std::int32_t currentMinutes = 0;  // minutes of the last threshold reached; read by nothing
  // What the managers of one engine share: the milestone events and the live manager. Made when the
  // engine first asks and gone with it: `VantleSessionAnalyticsManager::shared(engine).on1minuteMethod`.
  struct Shared {
    services::EventOf<on1minute> on1minuteMethod;
    services::EventOf<on2minute> on2minuteMethod;
    services::EventOf<on3minute> on3minuteMethod;
    services::EventOf<on4minute> on4minuteMethod;
    services::EventOf<on5minute> on5minuteMethod;
    services::EventOf<on10minute> on10minuteMethod;
    services::EventOf<on15minute> on15minuteMethod;
    services::EventOf<on20minute> on20minuteMethod;
    services::EventOf<on25minute> on25minuteMethod;
    services::EventOf<on30minute> on30minuteMethod;
    services::EventOf<on35minute> on35minuteMethod;
    services::EventOf<on40minute> on40minuteMethod;
    engine::Ref<VantleSessionAnalyticsManager> Instance;
  };
  static Shared& shared(engine::Engine& engine);

  static const char* toString(SessionThreshold threshold);

  void Awake() override;
  void Start() override;
  void fields(engine::Fields& f) override;
  // The platform services: the session events go to analytics and attribution. The analysis manager
  // it may use: the count asks for it once by name (`VantleAnalysisManager::instance`, whose error
  // line says there is none) and then ends; each event reads it through its role.
  static void roles(engine::Roles& needs);

 private:
  struct Threshold {
    SessionThreshold member;
    int seconds;
    bool VantleSessionAnalyticsManager::*enabled;
    services::EventOf<on1minute> Shared::*event;  // every milestone event has this type
  };
  static const std::array<Threshold, 12>& thresholds();

  engine::Routine countSeconds();
  void SendAnalytics(const std::string& eventName);
};

}  // namespace plugin
