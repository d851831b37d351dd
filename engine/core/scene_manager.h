// Scenes by name: a scene is a builder that makes its root objects; loading one replaces the
// loaded scene's roots (objects marked with DontDestroyOnLoad stay).
//
//   engine::SceneManager::RegisterScene("Boot", [] { engine::GameObject::Create("Launcher")->AddComponent<Launcher>(); });
//   engine::SceneManager::LoadScene("Boot");
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class SceneManager {
 public:
  using Builder = std::function<void()>;
  static void RegisterScene(const std::string& name, Builder build);
  // Destroys every root object not kept across loads, then builds the named scene. Inside a frame
  // this happens at the end of the frame; outside, at once. Throws for an unknown name. A builder
  // that throws leaves none of its objects behind; its exception passes to the caller of a load
  // made outside a frame, and is logged for one made inside.
  static void LoadScene(const std::string& name);
  static std::string activeSceneName();
  // Root objects of the loaded scenes (kept objects included), in order.
  static std::vector<GameObject*> GetRootGameObjects();

 private:
  friend class Engine;
  // The load asked for inside the frame that has just ended.
  static void LoadPending();
  static void LoadNow(const std::string& name);
  // Forgets the active and the pending scene (registrations stay).
  static void Reset();
};

}  // namespace engine
