// The scene's hot paths with 1,000 objects: picking the object under the
// pointer, re-sorting an object whose z changed, registering and removing,
// posting and delivering events.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/game_core.h"
#include "engine/core/object_module.h"
#include "engine/core/scene_object.h"

namespace {

constexpr int kObjects = 1000;

// A core with an object module whose 1024 x 768 view holds `count` shown,
// input-enabled 40 x 30 objects spread over it, every tenth turned, in ten
// layers.
struct Scene {
  GameCore core;
  ObjectModule* module = new ObjectModule();
  std::vector<SceneObject*> objects;

  explicit Scene(int count) {
    core.LoadModule(module, true, false);
    module->SetViewCentre(512, 384);
    module->SetViewSize(1024, 768);
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) objects.push_back(Add(random, i));
    module->ClearDirtyRects();
  }

  SceneObject* Add(std::mt19937& random, int i) {
    SceneObject* o = module->CreateObject(nullptr);
    o->SetSize(40, 30);
    o->MoveTo(random() % 1024, random() % 768);
    if (i % 10 == 0) o->SetAngle(30);
    o->SetLayer(static_cast<std::uint32_t>(i % 10));
    o->SetZ(static_cast<double>(random() % 1000));
    o->SetInputEnabled(1);
    o->Show();
    o->NotifyChanged();
    return o;
  }
};

void BM_PickObjectAt(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  std::mt19937 random(11);
  for (auto _ : state) {
    const auto x = static_cast<std::int32_t>(random() % 1024);
    const auto y = static_cast<std::int32_t>(random() % 768);
    benchmark::DoNotOptimize(scene.module->PickObjectAt(x, y));
  }
}
BENCHMARK(BM_PickObjectAt)->Arg(100)->Arg(kObjects);

void BM_ReorderOnZChange(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  std::mt19937 random(13);
  for (auto _ : state) {
    SceneObject* o = scene.objects[random() % scene.objects.size()];
    o->SetZ(static_cast<double>(random() % 1000));
    o->NotifyChanged();
    scene.module->ClearDirtyRects();  // as each render pass does
  }
}
BENCHMARK(BM_ReorderOnZChange)->Arg(100)->Arg(kObjects);

void BM_BringToFront(benchmark::State& state) {
  Scene scene(kObjects);
  std::mt19937 random(17);
  for (auto _ : state) {
    SceneObject* o = scene.objects[random() % scene.objects.size()];
    o->BringToFront();
    o->NotifyChanged();
    scene.module->ClearDirtyRects();
  }
}
BENCHMARK(BM_BringToFront);

void BM_RegisterAndRemove(benchmark::State& state) {
  Scene scene(kObjects);
  std::mt19937 random(19);
  int i = 0;
  for (auto _ : state) {
    SceneObject* o = scene.Add(random, i++);
    scene.module->RemoveObject(o->GetId());
    scene.module->ClearDirtyRects();
  }
}
BENCHMARK(BM_RegisterAndRemove);

void BM_PostAndDeliverEvents(benchmark::State& state) {
  Scene scene(kObjects);
  SceneObject* sender = scene.objects.front();
  const ObjectId target = scene.objects.back()->GetId();
  for (auto _ : state) {
    for (int i = 0; i < 16; ++i) sender->PostEvent(MakeEvent(target, 80000001, static_cast<EventParam>(i), 0));
    scene.core.Update();  // the clock barely moves: the module runs when its interval has passed
    scene.module->DispatchMessages();
  }
}
BENCHMARK(BM_PostAndDeliverEvents);

}  // namespace
