// Built-in templates and texts by path ("UI/Cursor"). A template is built once on first load into
// an asset object outside the scenes; Instantiate makes live copies of it.
//
//   engine::Resources::Register("UI/Cursor", [] { return engine::GameObject::Create("Cursor"); });
//   engine::Instantiate(engine::Resources::Load("UI/Cursor"), parent);
#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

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

 private:
  friend class Engine;
  // Forgets the built templates (registrations and texts stay).
  static void Reset();
};

}  // namespace engine
