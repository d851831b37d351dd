// Scenes and built-in templates.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class SceneManager {
 public:
  using Builder = std::function<void()>;
  static void RegisterScene(const std::string& name, Builder build);
  // Destroys every root object not kept across loads, then builds the named scene. Inside a frame
  // this happens at the end of the frame; outside, at once. Throws for an unknown name.
  static void LoadScene(const std::string& name);
  static std::string activeSceneName();
  // Root objects of the loaded scenes (kept objects included), in order.
  static std::vector<GameObject*> GetRootGameObjects();
};

// Built-in templates registered by path ("UI/Cursor"). A template is built once on first load into
// an asset object outside the scenes; Instantiate makes live copies of it.
class Resources {
 public:
  using Builder = std::function<GameObject*()>;
  static void Register(const std::string& path, Builder build);
  static bool Has(const std::string& path);
  // The template object, or null when no template has that path.
  static GameObject* Load(const std::string& path);
  // Built-in texts by path (the seed of the outside configuration, localisation tables...).
  static void RegisterText(const std::string& path, std::string text);
  static const std::string* LoadText(const std::string& path);
};

}  // namespace engine
