// One frame's calls into the hot-update logic ("Update", then "LateUpdate") through the host,
// against the same two functions called with lua_pcall through references cached in the registry
// (the baseline); the goal is at most 1.5 times its time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "boot/hot_fix_manager.h"
#include "engine/core/core.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"

namespace {

// Both benchmarks run this one chunk, whose frame functions only bump a counter, so the time
// measured is mostly the cost of getting into Lua. The host side writes the chunk to disk as a
// logic module, steps the engine until its global table appears, and only then times the two
// HotFixManager calls. The baseline runs the chunk in a Lua state of its own and times two
// registry lookups, each followed by a protected call.
constexpr const char* kLogic = R"lua(
HotFix_Project = { Main = {} }
local M = HotFix_Project.Main
M.frames, M.late = 0, 0
function M.Start() end
function M.GameStart() end
function M.Update() M.frames = M.frames + 1 end
function M.LateUpdate() M.late = M.late + 1 end
)lua";

// Loads the logic through the plain-file route from a temporary folder, as the shell does.
bool LoadThroughHost() {
  char tmpl[] = "/tmp/bench_host_XXXXXX";
  std::filesystem::path dir = mkdtemp(tmpl);
  auto old = std::filesystem::current_path();
  std::filesystem::create_directories(dir / "HotFix_Project" / "StreamingAssets");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before Start can look for it.
  std::ofstream(dir / "HotFix_Project" / "StreamingAssets" / "HotFix_Project.dll") << kLogic;
  std::filesystem::current_path(dir);
  engine::Engine::ResetForTests();
  AppConfig::ResetToDefaults();
  AppConfig::ResouceType = 0;
  HotFixManager::ResetForTests();
  bool started = false;
  engine::Console::Capture capture;
  HotFixManager::Start();
  HotFixManager::GameStart();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    engine::WebRequest::WaitForActivity(1);
    engine::Engine::Step(1.0f / 60);
    HotFixManager::Update();
    lua_State* L = HotFixManager::Appdomain().state();
    lua_getglobal(L, "HotFix_Project");
    // The global reads as nil until the chunk has run, so a table here means the logic is loaded.
    started = lua_istable(L, -1);
    lua_pop(L, 1);
    if (started) break;
  }
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  return started;
}

void BM_HostFrameCalls(benchmark::State& state) {
  if (!LoadThroughHost()) {
    state.SkipWithError("the logic did not load");
    return;
  }
  for (auto _ : state) {
    HotFixManager::Update();
    HotFixManager::LateUpdate();
  }
  HotFixManager::ResetForTests();
  engine::Engine::ResetForTests();
}

void BM_CachedPcallBaseline(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_dostring(L, kLogic);
  lua_getglobal(L, "HotFix_Project");
  lua_getfield(L, -1, "Main");
  lua_getfield(L, -1, "Update");
  // luaL_ref pops the function it stores, which leaves Main on top again for the next
  // lua_getfield.
  int update = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_getfield(L, -1, "LateUpdate");
  int late = luaL_ref(L, LUA_REGISTRYINDEX);
  // Drops Main and HotFix_Project; the registry references keep both functions reachable.
  lua_pop(L, 2);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, update);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) state.SkipWithError("Update failed");
    lua_rawgeti(L, LUA_REGISTRYINDEX, late);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) state.SkipWithError("LateUpdate failed");
  }
  lua_close(L);
}

}  // namespace

BENCHMARK(BM_CachedPcallBaseline);
BENCHMARK(BM_HostFrameCalls);
BENCHMARK_MAIN();
