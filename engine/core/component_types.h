// Registry of component types by name, so that scripts and templates can add components by name.
//
//   engine::ComponentTypes::Register<SMono>("SMono");
//   go->AddComponent("SMono");
#pragma once

#include <functional>
#include <string>
#include <typeinfo>

namespace engine {

class Component;
class GameObject;

class ComponentTypes {
 public:
  using Factory = std::function<Component*(GameObject*)>;
  using Test = std::function<bool(const Component*)>;
  // Defined in game_object.h, which knows how to add a component of type T.
  template <class T>
  static void Register(const std::string& name);
  static bool Has(const std::string& name);
  static Component* Add(GameObject* go, const std::string& name);
  static bool Is(const Component* c, const std::string& name);
  static std::string NameOf(const Component* c);

 private:
  static void RegisterImpl(const std::string& name, const std::type_info& type, Factory f, Test t);
};

}  // namespace engine
