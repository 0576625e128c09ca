// The window layer's and the engine input's hot paths: posting and
// dispatching window messages, sending within the thread, the input module
// handling mouse moves over a scene of 1,000 subscribed objects (the events
// delivered every tick), and one pass of 1,000 running effect tasks.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/game_core.h"
#include "engine/core/input_module.h"
#include "engine/core/object_module.h"
#include "engine/core/scene_object.h"
#include "port/message_loop.h"
#include "port/window.h"

namespace {

class CountingWindow : public port::Window {
 public:
  std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    if (message >= port::WM_USER) return static_cast<std::intptr_t>(++count);
    return DefWindowProc(message, wParam, lParam);
  }
  std::uint64_t count = 0;
};

void BM_PostAndDispatch(benchmark::State& state) {
  CountingWindow window;
  window.CreateMessageOnly();
  const auto batch = static_cast<std::uintptr_t>(state.range(0));
  for (auto _ : state) {
    for (std::uintptr_t i = 0; i < batch; ++i) port::PostMessage(window.handle(), port::WM_USER, i, 0);
    benchmark::DoNotOptimize(port::PumpMessages());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * batch));
}
BENCHMARK(BM_PostAndDispatch)->Arg(1)->Arg(64);

void BM_SendWithinTheThread(benchmark::State& state) {
  CountingWindow window;
  window.CreateMessageOnly();
  for (auto _ : state) benchmark::DoNotOptimize(port::SendMessage(window.handle(), port::WM_USER, 0, 0));
}
BENCHMARK(BM_SendWithinTheThread);

// A core with object and input modules over 1,000 shown objects that hear
// enter, leave and move.
struct InputScene {
  GameCore core;
  ObjectModule* objects = new ObjectModule();
  InputModule* input = new InputModule();

  InputScene() {
    core.LoadModule(objects, true, false);
    core.LoadModule(input, true, true);
    objects->SetViewCentre(512, 384);
    objects->SetViewSize(1024, 768);
    std::mt19937 random(7);
    for (int i = 0; i < 1000; ++i) {
      SceneObject* o = objects->CreateObject(nullptr);
      o->SetSize(40, 30);
      o->MoveTo(random() % 1024, random() % 768);
      o->SetLayer(static_cast<std::uint32_t>(i % 10));
      for (EventType t : {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_MOUSE_MOVE}) o->SubscribeSelf(t);
      o->Show();
      o->NotifyChanged();
    }
    objects->ClearDirtyRects();
  }
};

void BM_MouseMovesOverTheScene(benchmark::State& state) {
  InputScene scene;
  std::mt19937 random(11);
  int moves = 0;
  for (auto _ : state) {
    scene.input->OnMouseMove(static_cast<std::int32_t>(random() % 1024), static_cast<std::int32_t>(random() % 768), 0);
    // A tick delivers what the moves queued, about one per two moves.
    if (++moves % 2 == 0) scene.core.Update();
  }
}
BENCHMARK(BM_MouseMovesOverTheScene);

std::int32_t NeverDone(SceneObject*, void* params, GameCore*, std::uint32_t elapsed) {
  *static_cast<std::uint32_t*>(params) += elapsed;
  return 0;
}

void BM_RunEffects(benchmark::State& state) {
  GameCore core;
  auto* objects = new ObjectModule();
  core.LoadModule(objects, true, false);
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    EffectTask* task = objects->AllocTask();
    task->callback = &NeverDone;
    objects->AddEffectTask(task);
  }
  for (auto _ : state) objects->RunEffects();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RunEffects)->Arg(1000);

}  // namespace
