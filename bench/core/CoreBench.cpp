// Engine core costs: frame dispatch against a plain loop of virtual calls, template copies, routine
// resumption and store writes. Run: build/bench/core/bench_core
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Engine.h"

namespace {

class Ticker : public engine::Component {
 public:
  int n = 0;
  void Update() override { ++n; }
};

class Field3 : public engine::Component {
 public:
  float a = 1;
  int b = 2;
  engine::Ref<engine::Object> c;
  void fields(engine::Fields& f) override {
    f("a", a);
    f("b", b);
    f("c", c);
  }
};

class Waits : public engine::Component {
 public:
  engine::Routine Loop() {
    for (;;) co_await engine::NextFrame{};
  }
};

}  // namespace

namespace {
ENGINE_COMPONENT(Ticker)
ENGINE_COMPONENT(Field3)
ENGINE_COMPONENT(Waits)
}  // namespace

// Baseline: 10,000 virtual calls through base pointers in a plain loop.
static void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<engine::Component>> comps;
  for (int i = 0; i < 10000; ++i) comps.push_back(std::make_unique<Ticker>());
  for (auto _ : state)
    for (auto& c : comps) c->Update();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PlainVirtualLoop);

// The engine's per-frame Update dispatch to 10,000 components (the virtual clock and an otherwise
// empty frame make this the frame's whole cost).
static void BM_FrameDispatch10k(benchmark::State& state) {
  engine::log::setConsoleEnabled(false);
  engine::Engine eng;
  for (int i = 0; i < 10000; ++i) eng.world().createObject("t").addComponent<Ticker>();
  eng.frame();
  for (auto _ : state) eng.world().runUpdates();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameDispatch10k);

// The same engine components called through a plain loop: isolates the dispatch from memory layout.
static void BM_PlainVirtualLoopOverEngineComponents(benchmark::State& state) {
  engine::log::setConsoleEnabled(false);
  engine::Engine eng;
  std::vector<engine::Component*> comps;
  for (int i = 0; i < 10000; ++i) comps.push_back(&eng.world().createObject("t").addComponent<Ticker>());
  eng.frame();
  for (auto _ : state)
    for (engine::Component* c : comps) c->Update();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PlainVirtualLoopOverEngineComponents);

static void BM_CopyTemplate100Objects300Components(benchmark::State& state) {
  engine::log::setConsoleEnabled(false);
  engine::Engine eng;
  engine::Object& root = eng.templates().create("t");
  std::vector<engine::Object*> all{&root};
  for (int i = 1; i < 100; ++i)
    all.push_back(
        &all[static_cast<std::size_t>(i / 3)]->adoptChildForContent(std::make_unique<engine::Object>(eng, "o")));
  for (auto* o : all)
    for (int k = 0; k < 3; ++k) o->addComponent<Field3>().c = all[0];
  for (auto _ : state) {
    engine::Object& copy = eng.templates().instantiate(root);
    benchmark::DoNotOptimize(&copy);
    state.PauseTiming();
    engine::destroy(copy);
    eng.world().processDestruction();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyTemplate100Objects300Components)->Unit(benchmark::kMicrosecond);

static void BM_Resume10kRoutines(benchmark::State& state) {
  engine::log::setConsoleEnabled(false);
  engine::Engine eng;
  Waits& w = eng.world().createObject("w").addComponent<Waits>();
  for (int i = 0; i < 10000; ++i) w.startRoutine(w.Loop());
  for (auto _ : state) {
    state.PauseTiming();
    eng.time().beginFrame(eng.time().realtimeSinceStartupPrecise() + 0.016);
    state.ResumeTiming();
    eng.scheduler().resumeFrameRoutines();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kRoutines);

static void BM_Store1000WritesAndFlush(benchmark::State& state) {
  engine::log::setConsoleEnabled(false);
  const auto dir = std::filesystem::temp_directory_path() / ("longarm-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  engine::Store store((dir / "store.db").string());
  int round = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) store.setInt("k" + std::to_string(i), i + round);
    store.flush();
    ++round;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Store1000WritesAndFlush)->Unit(benchmark::kMillisecond);

// The end-of-frame commit: a frame that changed a few keys (a level reached) against an empty frame
// of 100 components. Arg 0: nothing changed (the commit is a check); 1: three keys changed.
static void BM_FrameWithStoreCommit(benchmark::State& state) {
  engine::log::setConsoleEnabled(false);
  const auto dir = std::filesystem::temp_directory_path() / ("longarm-bench-frame-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  engine::EngineOptions options;
  options.virtualClock = true;
  options.storeFile = (dir / "store.db").string();
  engine::Engine eng(options);
  for (int i = 0; i < 100; ++i) eng.world().createObject("t").addComponent<Ticker>();
  int level = 0;
  for (auto _ : state) {
    if (state.range(0)) {
      eng.store().setInt("levelNo", ++level);
      eng.store().setInt("levleNo_UI", level + 1);
      eng.store().setInt("defeatedFoes", level * 3);
    }
    eng.frame();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameWithStoreCommit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
