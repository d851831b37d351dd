#include "engine/core/engine.h"

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/console.h"
#include "engine/core/guarded_call.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

namespace {
struct Loop {
  std::mutex mu;
  std::deque<std::function<void()>> posts;
  std::map<Engine::ServiceId, std::function<void()>> services;
  std::map<Engine::ServiceId, std::function<void()>> lateServices;
  Engine::ServiceId nextService = 1;
  std::thread::id mainThread = std::this_thread::get_id();
  int resets = 0;  // main thread only
};
Loop& L() {
  static Loop loop;
  return loop;
}

// The resets of the layers above, in the order they run: upper layers first, then by name.
struct TestResets {
  struct Order {
    bool operator()(const std::pair<int, std::string>& a, const std::pair<int, std::string>& b) const {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    }
  };
  std::mutex mu;
  std::map<std::pair<int, std::string>, std::function<void()>, Order> resets;
};
TestResets& R() {
  static TestResets r;
  return r;
}

void DrainPosts() {
  std::deque<std::function<void()>> work;
  {
    std::lock_guard lock(L().mu);
    work.swap(L().posts);
  }
  // A post that resets the engine drops the rest of the batch with the other queued work.
  const int resets = L().resets;
  for (auto& fn : work) {
    if (L().resets != resets) return;
    GuardedCall("main-thread work", fn);
  }
}

void RunServices(std::map<Engine::ServiceId, std::function<void()>>& services) {
  std::vector<Engine::ServiceId> ids;
  for (auto& [id, fn] : services) ids.push_back(id);
  for (auto id : ids) {
    auto it = services.find(id);
    if (it == services.end()) continue;
    auto fn = it->second;  // a service may remove itself
    GuardedCall("a frame service", fn);
  }
}

// Marks the frame as running for as long as it runs, however it is left.
class FrameScope {
 public:
  explicit FrameScope(World& w) : w_(w) { w_.set_inFrame(true); }
  ~FrameScope() { w_.set_inFrame(false); }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

 private:
  World& w_;
};

}  // namespace

void Engine::Step(float dt) {
  World& w = World::Get();
  if (Time::manualClock()) Time::AdvanceManual(dt);
  {
    FrameScope frame(w);
    Time::BeginFrame(dt);
    Input::BeginFrame();
    DrainPosts();
    RunServices(L().services);
    w.frames().RunStarts();
    w.frames().RunUpdates();
    w.routines().Run();
    w.frames().RunLateUpdates();
    RunServices(L().lateServices);
    w.lifecycle().RunDeferredDestroys();
  }
  // A scene asked for inside the frame is built between frames; a builder that fails is logged
  // and leaves no half-built object behind.
  SceneManager::LoadPending();
  w.frames().Compact();
  // Console lines are buffered within a frame; the frame's lines go out together.
  Console::FlushFrame();
}

void Engine::Run(int maxFrames) {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  auto next = last;
  float dt = 1.0f / 60.0f;
  for (int frame = 0; maxFrames <= 0 || frame < maxFrames; ++frame) {
    Step(dt);
    if (Application::quitRequested()) {
      NotifyQuit();
      break;
    }
    int fps = Application::targetFrameRate();
    if (fps <= 0) fps = 60;
    next += std::chrono::microseconds(1000000 / fps);
    auto now = clock::now();
    if (next > now) {
      std::this_thread::sleep_until(next);
    } else {
      next = now;  // behind: do not try to catch up with a burst of frames
    }
    now = clock::now();
    dt = std::chrono::duration<float>(now - last).count();
    last = now;
  }
}

void Engine::SetPaused(bool paused) {
  World::Get().lifecycle().NotifyPause(paused);
}

void Engine::NotifyQuit() {
  World::Get().lifecycle().NotifyQuit();
}

Engine::ServiceId Engine::AddFrameService(std::function<void()> fn) {
  ServiceId id = L().nextService++;
  L().services.emplace(id, std::move(fn));
  return id;
}

Engine::ServiceId Engine::AddLateFrameService(std::function<void()> fn) {
  ServiceId id = L().nextService++;
  L().lateServices.emplace(id, std::move(fn));
  return id;
}

void Engine::RemoveFrameService(ServiceId id) {
  L().services.erase(id);
  L().lateServices.erase(id);
}

bool Engine::HasFrameService(ServiceId id) { return L().services.count(id) > 0 || L().lateServices.count(id) > 0; }

void Engine::PostToMainThread(std::function<void()> fn) {
  std::lock_guard lock(L().mu);
  L().posts.push_back(std::move(fn));
}

void Engine::SendMessage(const std::string& objectName, const std::string& method, const std::string& arg) {
  PostToMainThread([objectName, method, arg] {
    GameObject* go = GameObject::Find(objectName);
    if (!go) {
      Debug::LogWarning("SendMessage: object " + objectName + " not found!");
      return;
    }
    go->SendMessage(method, arg);
  });
}

bool Engine::inFrame() { return World::Get().inFrame(); }
bool Engine::isMainThread() { return std::this_thread::get_id() == L().mainThread; }

void Engine::Shutdown() {
  if (inFrame()) throw std::logic_error("Engine::Shutdown inside a frame");
  World::Get().Clear();
}

void Engine::ResetForTests() {
  ++L().resets;
  World::Get().Clear();
  SceneManager::Reset();
  Resources::Reset();
  {
    std::lock_guard lock(L().mu);
    L().posts.clear();
  }
  L().services.clear();
  L().lateServices.clear();
  Time::Reset();
  Input::Reset();
  Application::Reset();
  PlayerPrefs::Reload();

  std::vector<std::function<void()>> resets;  // copied: a reset may make a singleton that adds one
  {
    std::lock_guard lock(R().mu);
    for (auto& [key, fn] : R().resets) resets.push_back(fn);
  }
  for (auto& fn : resets) fn();
}

void Engine::AddTestReset(int layer, std::string name, std::function<void()> reset) {
  std::lock_guard lock(R().mu);
  R().resets.try_emplace({layer, std::move(name)}, std::move(reset));
}

}  // namespace engine
