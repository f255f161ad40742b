#pragma once
// Counts real seconds from the first frame of this launch and, at twelve thresholds between 1 and
// 40 minutes whose switch is on, sends a session event (analytics and attribution) named after the
// threshold and raises the threshold's static event. The count ignores the time scale; nothing is
// persisted, so every launch counts from zero. Each threshold is tested once, about i + 1.5 s of
// real time after the first frame for a threshold of i seconds.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "plugin/tools/DelegateEvent.h"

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

  // Delegate types of the static events (parameterless).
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
  static inline DelegateEvent<on1minute> on1minuteMethod;
  bool for2minutes = false;
  static inline DelegateEvent<on2minute> on2minuteMethod;
  bool for3minutes = false;
  static inline DelegateEvent<on3minute> on3minuteMethod;
  bool for4minutes = false;
  static inline DelegateEvent<on4minute> on4minuteMethod;
  bool for5minutes = false;
  static inline DelegateEvent<on5minute> on5minuteMethod;
  bool for10minutes = false;
  static inline DelegateEvent<on10minute> on10minuteMethod;
  bool for15minutes = false;
  static inline DelegateEvent<on15minute> on15minuteMethod;
  bool for20minutes = false;
  static inline DelegateEvent<on20minute> on20minuteMethod;
  bool for25minutes = false;
  static inline DelegateEvent<on25minute> on25minuteMethod;
  bool for30minutes = false;
  static inline DelegateEvent<on30minute> on30minuteMethod;
  bool for35minutes = false;
  static inline DelegateEvent<on35minute> on35minuteMethod;
  bool for40minutes = false;
  static inline DelegateEvent<on40minute> on40minuteMethod;

  std::int32_t currentMinutes = 0;  // minutes of the last threshold reached; read by nothing
  static inline engine::Ref<VantleSessionAnalyticsManager> Instance;

  static const char* toString(SessionThreshold threshold);

  void Awake() override;
  void Start() override;
  void fields(engine::Fields& f) override;

  // Tests start each case without an instance and without subscribers.
  static void resetStatics();

 private:
  struct Threshold {
    SessionThreshold member;
    int seconds;
    bool VantleSessionAnalyticsManager::*enabled;
    services::Event<>* event;
  };
  static const std::array<Threshold, 12>& thresholds();

  engine::Routine countSeconds();
  void SendAnalytics(const std::string& eventName);
};

}  // namespace plugin
