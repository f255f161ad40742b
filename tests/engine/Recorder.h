#pragma once
// A component that writes each moment it receives into a shared list, for sequence assertions.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace enginetest {

struct Events {
  std::vector<std::string> list;
  void add(std::string s) { list.push_back(std::move(s)); }
};

class Recorder : public engine::Component {
 public:
  static inline Events* events = nullptr;
  std::string label = "r";
  engine::Ref<engine::Object> buddy;
  int count = 0;

  void fields(engine::Fields& f) override {
    f("label", label);
    f("buddy", buddy);
    f("count", count);
  }
  static void operations(engine::Operations<Recorder>& ops) {
    ops.add("Ping", &Recorder::Ping);
    ops.add("SetCount", &Recorder::SetCount);
  }
  void Ping() { say("Ping"); }
  void SetCount(int c) { count = c; }

  void Awake() override { say("Awake"); }
  void OnEnable() override { say("OnEnable"); }
  void Start() override { say("Start"); }
  void Update() override { say("Update"); }
  void LateUpdate() override { say("LateUpdate"); }
  void OnDisable() override { say("OnDisable"); }
  void OnDestroy() override { say("OnDestroy"); }

  void say(const std::string& what) {
    if (events) events->add(label + "." + what);
  }
};

// Only Update: the engine must not call the others.
class UpdateOnly : public engine::Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

}  // namespace enginetest
