#pragma once
// Puts every platform-service call and callback into the engine trace as it happens (docs/trace.md):
// analytics events as "analytics" with typed parameters, attribution calls as "attribution", haptic
// pulses as "haptic", everything else (adverts, consent, remote configuration, review, device...) as
// "sdk".
namespace engine {
class Trace;
}
namespace services {
class CallLog;
}

namespace app {

void traceServiceCalls(services::CallLog& log, engine::Trace& trace);

}  // namespace app
