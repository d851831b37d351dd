#include "engine/core/engine.h"

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/console.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

namespace {
struct Loop {
  std::mutex mu;
  std::deque<std::function<void()>> posts;
  std::map<Engine::ServiceId, std::function<void()>> services;
  Engine::ServiceId nextService = 1;
  std::thread::id mainThread = std::this_thread::get_id();
};
Loop& L() {
  static Loop loop;
  return loop;
}

void DrainPosts() {
  std::deque<std::function<void()>> work;
  {
    std::lock_guard lock(L().mu);
    work.swap(L().posts);
  }
  for (auto& fn : work) {
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Exception in main-thread work: ") + e.what());
    }
  }
}

void RunServices() {
  std::vector<Engine::ServiceId> ids;
  for (auto& [id, fn] : L().services) ids.push_back(id);
  for (auto id : ids) {
    auto it = L().services.find(id);
    if (it == L().services.end()) continue;
    auto fn = it->second;  // a service may remove itself
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Exception in a frame service: ") + e.what());
    }
  }
}
}  // namespace

void Engine::Step(float dt) {
  World& w = World::Get();
  if (Time::manualClock()) Time::AdvanceManual(dt);
  w.inFrame = true;
  Time::BeginFrame(dt);
  Input::BeginFrame();
  DrainPosts();
  RunServices();
  w.RunStarts();
  w.RunUpdates();
  w.RunRoutines();
  w.RunLateUpdates();
  w.RunDeferredDestroys();
  w.inFrame = false;
  if (w.pendingScene) {
    std::string name = *w.pendingScene;
    w.pendingScene.reset();
    w.LoadSceneNow(name);
  }
  w.Compact();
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
  World::Get().NotifyPause(paused);
}

void Engine::NotifyQuit() {
  World::Get().NotifyQuit();
}

Engine::ServiceId Engine::AddFrameService(std::function<void()> fn) {
  ServiceId id = L().nextService++;
  L().services.emplace(id, std::move(fn));
  return id;
}

void Engine::RemoveFrameService(ServiceId id) { L().services.erase(id); }

bool Engine::HasFrameService(ServiceId id) { return L().services.count(id) > 0; }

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

bool Engine::inFrame() { return World::Get().inFrame; }
bool Engine::isMainThread() { return std::this_thread::get_id() == L().mainThread; }

void Engine::ResetForTests() {
  World::Get().Clear();
  {
    std::lock_guard lock(L().mu);
    L().posts.clear();
  }
  L().services.clear();
  Time::Reset();
  Input::Reset();
  Application::Reset();
  PlayerPrefs::Reload();
}

// ---------------------------------------------------------------- scenes and templates

void SceneManager::RegisterScene(const std::string& name, Builder build) { World::Get().scenes[name] = std::move(build); }

void SceneManager::LoadScene(const std::string& name) {
  World& w = World::Get();
  if (!w.scenes.count(name)) throw std::runtime_error("Scene '" + name + "' is not registered");
  if (w.inFrame) {
    w.pendingScene = name;
  } else {
    w.LoadSceneNow(name);
  }
}

std::string SceneManager::activeSceneName() { return World::Get().activeScene; }

std::vector<GameObject*> SceneManager::GetRootGameObjects() {
  std::vector<GameObject*> out;
  for (Transform* t : World::Get().roots()) out.push_back(t->gameObject());
  return out;
}

void Resources::Register(const std::string& path, Builder build) {
  World& w = World::Get();
  w.templates[path] = std::move(build);
  w.templateCache.erase(path);
}

bool Resources::Has(const std::string& path) { return World::Get().templates.count(path) > 0; }

GameObject* Resources::Load(const std::string& path) {
  World& w = World::Get();
  auto cached = w.templateCache.find(path);
  if (cached != w.templateCache.end() && cached->second) return cached->second.get();
  auto it = w.templates.find(path);
  if (it == w.templates.end()) return nullptr;
  w.BeginConstruction();
  GameObject* root = nullptr;
  try {
    root = it->second();
    if (root) w.MarkAsset(root);
  } catch (...) {
    w.EndConstruction();
    throw;
  }
  w.EndConstruction();
  if (root) w.templateCache[path] = Ref<GameObject>(root);
  return root;
}

void Resources::RegisterText(const std::string& path, std::string text) { World::Get().texts[path] = std::move(text); }

const std::string* Resources::LoadText(const std::string& path) {
  auto& t = World::Get().texts;
  auto it = t.find(path);
  return it == t.end() ? nullptr : &it->second;
}

}  // namespace engine
