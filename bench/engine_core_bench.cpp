// The engine core's hot paths: the empty tick of five modules, pool items
// taken and returned, and resource keys made from names.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/game_core.h"
#include "engine/core/memory_pool.h"
#include "engine/core/name_hash.h"

namespace {

// Times a GameCore tick over stub modules, a MemoryPool emptied by single frees or by one reset,
// and the making of one key. The stubs do nothing in a tick but dispatch their messages and answer
// each with OK, so the tick figures are the core's own cost. Setup stands before each state loop
// and stays out of the timing.
class IdleModule : public EngineModule {
 public:
  explicit IdleModule(ModuleId id) : id_(id) {}
  bool Init() override { return true; }
  void Shutdown() override {}
  void Update() override { DispatchMessages(); }
  ModuleId GetId() const override { return id_; }
  const char* GetName() const override { return "IdleModule"; }
  ReturnCode OnMessage(ModuleMessage, ModuleParam, ModuleParam) override { return KESTRION_RETURN_OK; }

 private:
  ModuleId id_;
};

void BM_EmptyTickFiveModules(benchmark::State& state) {
  GameCore core;
  // Mixing both values of LoadModule's last argument makes one tick cover both kinds of module.
  const bool guarded[] = {true, false, true, false, true};
  for (ModuleId i = 0; i < 5; ++i) core.LoadModule(new IdleModule(MODULE_ID_RESOURCE + i), true, guarded[i]);
  for (auto _ : state) core.Update();
}
BENCHMARK(BM_EmptyTickFiveModules);

void BM_TickWithPostedMessages(benchmark::State& state) {
  GameCore core;
  for (ModuleId i = 0; i < 5; ++i) core.LoadModule(new IdleModule(MODULE_ID_RESOURCE + i), true, true);
  // MODULE_ID_INPUT has to be one of the five consecutive ids loaded above, since input is
  // dereferenced in the loop.
  EngineModule* input = core.GetModule(MODULE_ID_INPUT);
  for (auto _ : state) {
    for (ModuleParam i = 0; i < 8; ++i) core.PostModuleMessage(MODULE_ID_INPUT, MODMSG_INPUT_RELEASE_EVENT, i, 0);
    core.Update();
    input->DispatchMessages();  // as if the module were due on every tick
  }
}
BENCHMARK(BM_TickWithPostedMessages);

void BM_PoolAllocFree(benchmark::State& state) {
  MemoryPool pool;
  pool.Init(16, 64);
  std::vector<void*> items(64);
  for (auto _ : state) {
    // All 64 items are taken before the first goes back, so a pass does not just reuse one item.
    for (void*& item : items) item = pool.Alloc(16);
    for (void* item : items) pool.Free(item);
    benchmark::DoNotOptimize(items.data());
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_PoolAllocFree);

void BM_PoolAllocReset(benchmark::State& state) {
  MemoryPool pool;
  pool.Init(96, 64);
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) benchmark::DoNotOptimize(pool.Alloc(96));
    pool.Reset();
  }
  // An item here is one Alloc plus a 64th of a Reset.
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_PoolAllocReset);

void BM_MakeResourceKey(benchmark::State& state) {
  ResourceKey key;
  for (auto _ : state) benchmark::DoNotOptimize(MakeResourceKey(key, "Snd_HitCard.sound"));
}
BENCHMARK(BM_MakeResourceKey);

}  // namespace
