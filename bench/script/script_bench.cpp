// A shell operation bound through the type registry, called from the script, against a
// hand-written lua_CFunction doing the same (the baseline); the goal is at most twice its time.
#include <benchmark/benchmark.h>

#include "engine/core/core.h"
#include "engine/script/app_domain.h"
#include "engine/script/engine_bindings.h"

namespace {

// The baseline: what a careful hand binding of Input.GetKey looks like.
int HandGetKey(lua_State* L) {
  // luaL_checkinteger raises a Lua error when the argument is no integer, so the baseline pays for
  // an argument check too.
  lua_pushboolean(L, engine::Input::GetKey(static_cast<int>(luaL_checkinteger(L, 1))));
  return 1;
}

int HandGetChildCount(lua_State* L) {
  // Takes the pointer as it comes, with no type check: the argument must be the light userdata
  // that BM_HandWrittenProperty stores in "t".
  auto* t = static_cast<engine::Transform*>(lua_touserdata(L, 1));
  lua_pushinteger(L, t->childCount());
  return 1;
}

// Looping inside Lua spreads the cost of one Invoke over 1000 calls, so the binding dominates the
// time per item.
constexpr int kCallsPerRun = 1000;

// Splices `body` into a global Lua function and times calls to it; compiling and registering stay
// outside the timed loop. `body` must be whole statements and may use the counter n.
void RunLoop(benchmark::State& state, const char* setup, const char* body) {
  engine::Engine::ResetForTests();
  engine::AppDomain domain;
  engine::RegisterEngineTypes(domain);
  lua_pushcfunction(domain.state(), HandGetKey);
  lua_setglobal(domain.state(), "HandGetKey");
  lua_pushcfunction(domain.state(), HandGetChildCount);
  lua_setglobal(domain.state(), "HandGetChildCount");
  domain.DoString(setup);
  domain.DoString(std::string("function loop() local n = 0 for i = 1, ") + std::to_string(kCallsPerRun) +
                  " do " + body + " end return n end");
  for (auto _ : state) domain.Invoke("_G", "loop");
  // Counts single calls: 50 iterations report 50,000 items.
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
  engine::Engine::ResetForTests();
}

void BM_HandWrittenStatic(benchmark::State& state) {
  RunLoop(state, "", "if HandGetKey(278) then n = n + 1 end");
}
// Unlike the hand-written case, each pass also looks up GetKey in Input after fetching the global.
void BM_BoundStatic(benchmark::State& state) {
  RunLoop(state, "", "if Input.GetKey(278) then n = n + 1 end");
}
// A property of a scene object through its weak handle, against a raw pointer.
void BM_BoundProperty(benchmark::State& state) {
  engine::Engine::ResetForTests();
  engine::AppDomain domain;
  engine::RegisterEngineTypes(domain);
  engine::GameObject* go = engine::GameObject::Create("Root");
  // With one child, each run of the loop adds 1 a thousand times and returns 1000.
  engine::GameObject::Create("Child", go->transform());
  // Find runs once here, after Root exists, so the loop times only the property read through "t".
  domain.DoString("t = GameObject.Find('Root').transform");
  domain.DoString(std::string("function loop() local n = 0 for i = 1, ") + std::to_string(kCallsPerRun) +
                  " do n = n + t.childCount end return n end");
  for (auto _ : state) domain.Invoke("_G", "loop");
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
  engine::Engine::ResetForTests();
}
void BM_HandWrittenProperty(benchmark::State& state) {
  engine::Engine::ResetForTests();
  engine::AppDomain domain;
  engine::GameObject* go = engine::GameObject::Create("Root");
  engine::GameObject::Create("Child", go->transform());
  lua_pushcfunction(domain.state(), HandGetChildCount);
  lua_setglobal(domain.state(), "HandGetChildCount");
  // Light userdata is a bare pointer that Lua neither owns nor tracks, so Root has to live until
  // the timed loop ends.
  lua_pushlightuserdata(domain.state(), go->transform());
  lua_setglobal(domain.state(), "t");
  domain.DoString(std::string("function loop() local n = 0 for i = 1, ") + std::to_string(kCallsPerRun) +
                  " do n = n + HandGetChildCount(t) end return n end");
  for (auto _ : state) domain.Invoke("_G", "loop");
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
  engine::Engine::ResetForTests();
}

BENCHMARK(BM_HandWrittenStatic);
BENCHMARK(BM_BoundStatic);
BENCHMARK(BM_HandWrittenProperty);
BENCHMARK(BM_BoundProperty);

}  // namespace

BENCHMARK_MAIN();
