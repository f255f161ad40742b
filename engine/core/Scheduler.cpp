/*
 * Keeps suspended coroutines in slots and resumes them in the frame phase that matches their wait;
 * delayed operation calls sit in a separate list. start takes over the coroutine and runs it to
 * its first wait, and after each resumption either arm records the next wait or finish destroys
 * the routine. Ended slots stay in place as empty entries, because resumptions still on the stack
 * hold indexes into slots_; compact removes them only when no routine is running. index_ must
 * change together with the slots.
 */
#include "engine/core/Scheduler.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

Scheduler::~Scheduler() {
  for (Slot& s : slots_)
    if (s.handle) s.handle.destroy();
}

RoutineHandle Scheduler::start(Component* owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  const std::uint32_t id = nextId_++;
  slots_.push_back(Slot{h, owner, id, WaitKind::None, time_.frameCount(), 0.0});
  index_[id] = slots_.size() - 1;
  ++live_;
  // Recorded before the first resume, so that finish can take the id out again if the routine ends
  // without waiting.
  if (owner) owner->routines_.push_back(id);
  resume(slots_.size() - 1);
  return RoutineHandle{running(id) ? id : 0};
}

bool Scheduler::running(std::uint32_t id) const {
  auto it = index_.find(id);
  return it != index_.end() && slots_[it->second].handle;
}

void Scheduler::stop(std::uint32_t id) {
  auto it = index_.find(id);
  if (it == index_.end() || !slots_[it->second].handle) return;
  if (id == running_) {
    // A routine stopping itself: it is destroyed once it suspends.
    stopRunning_ = true;
    return;
  }
  finish(it->second);
}

void Scheduler::resume(std::size_t i) {
  // Resumptions nest when a running routine starts another. The outer id and stop flag are saved
  // here and restored at the end, so an inner routine stopping itself does not also end the outer
  // one.
  const std::uint32_t outerRunning = std::exchange(running_, slots_[i].id);
  const bool outerStop = std::exchange(stopRunning_, false);
  Routine::Handle h = slots_[i].handle;
  h.resume();
  // slots_ may have grown while the routine ran: index again.
  Slot& s = slots_[i];
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      log::error(fmt::format("A routine of {} failed: {}", s.owner ? s.owner->type().name : "the engine", e.what()));
    } catch (...) {
      log::error("A routine failed with an unknown error");
    }
    finish(i);
  } else if (h.done() || stopRunning_) {
    finish(i);
  } else {
    arm(s);
  }
  running_ = outerRunning;
  stopRunning_ = outerStop;
}

void Scheduler::arm(Slot& s) {
  WaitState& w = s.handle.promise().wait;
  s.kind = w.kind;
  s.frame = time_.frameCount();
  switch (w.kind) {
    case WaitKind::Seconds:
      s.due = time_.time() + w.amount;
      break;
    case WaitKind::RealSeconds:
      s.due = time_.realtimeSinceStartupPrecise() + w.amount;
      break;
    case WaitKind::None:
      // A suspension with no recorded wait counts as a one-frame wait; left as None, no phase
      // would match it and it would never resume.
      s.kind = WaitKind::Frame;
      break;
    default:
      break;
  }
}

void Scheduler::finish(std::size_t i) {
  Slot& s = slots_[i];
  if (!s.handle) return;
  s.handle.destroy();
  s.handle = {};
  --live_;
  ++dead_;
  index_.erase(s.id);
  if (s.owner) {
    auto& v = s.owner->routines_;
    v.erase(std::remove(v.begin(), v.end(), s.id), v.end());
  }
  s.owner = nullptr;
}

void Scheduler::resumeKind(WaitKind kind) {
  const std::int64_t frame = time_.frameCount();
  const double now = time_.time();
  const double real = time_.realtimeSinceStartupPrecise();
  const std::size_t n = slots_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Slot& s = slots_[i];
    if (!s.handle || (s.owner && s.owner->endsBeforeStart())) continue;
    bool due = false;
    if (kind == WaitKind::Frame) {
      // A wait armed in frame 10 is first considered in frame 11, even if its due time has already
      // passed.
      if (s.frame >= frame) continue;
      switch (s.kind) {
        case WaitKind::Frame:
          due = true;
          break;
        case WaitKind::Seconds:
          due = now >= s.due;
          break;
        case WaitKind::RealSeconds:
          due = real >= s.due;
          break;
        case WaitKind::Until:
          due = s.handle.promise().wait.until && s.handle.promise().wait.until();
          break;
        case WaitKind::Routine:
          due = !running(s.handle.promise().wait.routine);
          break;
        default:
          break;
      }
    } else {
      due = s.kind == kind;
    }
    if (due) resume(i);
  }
  if (running_ == 0) compact();
}

void Scheduler::compact() {
  // Compacts once at least 64 slots are dead and they make up half the list or more: 64 dead of
  // 128 compacts, 64 of 200 does not (128 < 200).
  if (dead_ < 64 || dead_ * 2 < static_cast<int>(slots_.size())) return;
  std::vector<Slot> kept;
  kept.reserve(live_);
  index_.clear();
  for (Slot& s : slots_)
    if (s.handle) {
      index_[s.id] = kept.size();
      kept.push_back(s);
    }
  slots_.swap(kept);
  dead_ = 0;
}

void Scheduler::resumeFrameRoutines() { resumeKind(WaitKind::Frame); }
void Scheduler::resumeEndOfFrame() { resumeKind(WaitKind::EndOfFrame); }
void Scheduler::resumePhysicsStep() { resumeKind(WaitKind::PhysicsStep); }

void Scheduler::invoke(Component& owner, std::size_t operationIndex, float seconds) {
  invokes_.push_back(
      Invoke{Ref<Component>(&owner), operationIndex, time_.time() + static_cast<double>(seconds), nextSeq_++});
}

void Scheduler::runDueInvokes() {
  if (invokes_.empty()) return;
  const double now = time_.time();
  std::vector<Invoke> due;
  // Due calls are moved out before any of them runs, since an operation may call invoke and grow
  // invokes_. Such a new call waits for the next run, even with a zero delay.
  auto split = std::stable_partition(invokes_.begin(), invokes_.end(), [&](const Invoke& i) { return i.due > now; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(invokes_.end()));
  invokes_.erase(split, invokes_.end());
  std::sort(due.begin(), due.end(),
            [](const Invoke& a, const Invoke& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (Invoke& inv : due) {
    Component* c = inv.owner.get();
    if (!c || c->endsBeforeStart()) continue;  // its object was destroyed, or is about to be before it began
    const auto& ops = c->type().operations;
    if (inv.op < ops.size()) ops[inv.op].call(*c, {});
  }
}

}  // namespace engine
