#pragma once
// An engine module (physics, rendering, input, audio, platform services) hooked into the frame.
//
// Frame order, once per frame:
//   1. input()
//   2. for each fixed step due: FixedUpdate calls, physicsStep(dt) (simulation, then contact and
//      trigger callbacks), routines waiting for a physics step
//   3. Start calls
//   4. Update calls
//   5. afterUpdate()             (platform-service callbacks arrive here)
//   6. routines and scheduled calls that are due
//   7. LateUpdate calls
//   8. render()
//   9. routines waiting for the end of the frame, then endOfFrame()
//  10. deferred destruction, then a requested scene load
namespace engine {

class Object;

class System {
 public:
  virtual ~System() = default;
  virtual void input() {}
  virtual void physicsStep(float /*dt*/) {}
  virtual void afterUpdate() {}
  virtual void render() {}
  virtual void endOfFrame() {}
  virtual void objectDestroyed(Object&) {}
};

}  // namespace engine
