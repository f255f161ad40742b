#pragma once
// Runs timed routines and calls scheduled by operation name. Owned by the engine; components use
// Component::startRoutine and Component::invoke.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class Time;

class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  RoutineHandle start(Component* owner, Routine routine);
  void stop(std::uint32_t id);
  bool running(std::uint32_t id) const;
  std::size_t routineCount() const { return live_; }

  void invoke(Component& owner, std::size_t operationIndex, float seconds);

  // Frame phases.
  void resumeFrameRoutines();  // frame, seconds, real seconds, until, routine waits that are due
  void runDueInvokes();
  void resumeEndOfFrame();
  void resumePhysicsStep();

 private:
  struct Slot {
    Routine::Handle handle;
    Component* owner = nullptr;
    std::uint32_t id = 0;
    WaitKind kind = WaitKind::None;
    std::int64_t frame = 0;  // frame in which the wait began
    double due = 0.0;
  };
  struct Invoke {
    Ref<Component> owner;
    std::size_t op;
    double due;
    std::uint64_t seq;
  };

  void resume(std::size_t slotIndex);
  void arm(Slot& s);
  void finish(std::size_t slotIndex);
  void resumeKind(WaitKind kind);
  void compact();

  const Time& time_;
  std::vector<Slot> slots_;
  std::unordered_map<std::uint32_t, std::size_t> index_;  // routine id -> slot
  std::vector<Invoke> invokes_;
  std::uint32_t nextId_ = 1;
  std::uint64_t nextSeq_ = 0;
  std::size_t live_ = 0;
  std::uint32_t running_ = 0;  // id of the routine being resumed
  bool stopRunning_ = false;   // it asked to stop itself
  int dead_ = 0;
};

}  // namespace engine
