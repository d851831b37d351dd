/*
 * Describes the scene API to the domain's type registry as script names bound to member functions,
 * small lambdas and constants. Plain members are bound directly; a lambda steps in where an
 * argument has a default or a null object needs its own answer. Arguments follow the LuaValue
 * rules, under which nil and a destroyed object both read as null and a missing optional reads as
 * empty. Scene objects are registered first, then the services, which are reached through static
 * members and constants.
 */
#include "engine/script/engine_bindings.h"

#include <optional>

#include "engine/core/core.h"
#include "engine/script/app_domain.h"

namespace engine {

namespace {

// The first component of a type name on an object or its children, depth first; inactive objects
// only when asked for.
Component* ComponentInChildren(GameObject* go, const std::string& type, bool includeInactive) {
  // This test comes before the lookup, so an inactive object hides its own component and its whole
  // subtree, even when it is the object the search began with.
  if (!includeInactive && !go->activeInHierarchy()) return nullptr;
  // The object's own component wins over its descendants'. If the first child has a match only in
  // a grandchild and the second child has one itself, the grandchild's is returned, because a
  // branch is finished before the next begins.
  if (Component* c = go->GetComponent(type)) return c;
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (Component* c = ComponentInChildren(t->GetChild(i)->gameObject(), type, includeInactive)) return c;
  return nullptr;
}


// Bases are added ahead of the types that name them: Object before GameObject and Component,
// Component before Transform.
void RegisterObjects(TypeRegistry& types) {
  // Both destroy calls ignore null, so a script may pass nil or an object that is already
  // destroyed without an error.
  types.Add<Object>("Object")
      .Static("Destroy", [](Object* o) { if (o) Object::Destroy(o); })
      .Static("DestroyImmediate", [](Object* o) { if (o) Object::DestroyImmediate(o); })
      .Method("GetInstanceID", &Object::GetInstanceID);

  // Lambdas that take the object itself test it for null before using it, since a handle can
  // outlive its object.
  types.Add<GameObject, Object>("GameObject")
      .Static("Find", [](std::string nameOrPath) { return GameObject::Find(nameOrPath); })
      .Static("Create", [](std::string name, Transform* parent) { return GameObject::Create(name, parent); })
      .Static("Instantiate",
              [](GameObject* original, Transform* parent, std::optional<bool> worldPositionStays) {
                // Unlike the destroy calls, copying nothing is an error, as there would be no
                // object to return.
                if (!original) throw std::invalid_argument("Instantiate needs an object to copy");
                // A call with only an original and a parent passes false here, while SetParent on
                // a Transform defaults to true.
                return Instantiate(original, parent, worldPositionStays.value_or(false));
              })
      .Static("DontDestroyOnLoad", [](GameObject* go) { if (go) DontDestroyOnLoad(go); })
      .Method("SetActive", &GameObject::SetActive)
      .Method("GetComponent", [](GameObject* go, std::string type) {
        // ThrowDestroyed must not return, because the next line uses the pointer; the same holds
        // for the other checks of this kind.
        if (!go) script_detail::ThrowDestroyed();
        return go->GetComponent(type);
      })
      .Method("GetComponentInChildren",
              [](GameObject* go, std::string type, std::optional<bool> includeInactive) {
                if (!go) script_detail::ThrowDestroyed();
                // Leaving the flag out searches active objects only.
                return ComponentInChildren(go, type, includeInactive.value_or(false));
              })
      .Method("AddComponent", [](GameObject* go, std::string type) {
        if (!go) script_detail::ThrowDestroyed();
        return go->AddComponent(type);
      })
      .Property("name", &GameObject::name, [](GameObject* go, std::string n) {
        if (!go) script_detail::ThrowDestroyed();
        go->set_name(std::move(n));
      })
      .Property("activeSelf", &GameObject::activeSelf)
      .Property("activeInHierarchy", &GameObject::activeInHierarchy)
      .Property("transform", &GameObject::transform);

  types.Add<Component, Object>("Component")
      .Method("GetComponent", [](Component* c, std::string type) {
        if (!c) script_detail::ThrowDestroyed();
        // The search runs on the owning game object, so it can find the component's neighbours as
        // well as the component itself.
        return c->gameObject()->GetComponent(type);
      })
      .Method("StartCoroutine", [](Component* c, Routine r) {
        if (!c) script_detail::ThrowDestroyed();
        // The script's coroutine or function has already become an engine Routine by now.
        // LuaValue<Routine> has no Push, so a Routine can be an argument but not a result.
        return c->StartRoutine(std::move(r));
      })
      .Method("StopCoroutine", &Component::StopRoutine)
      .Method("StopAllCoroutines", &Component::StopAllRoutines)
      .Property("gameObject", &Component::gameObject)
      .Property("transform", &Component::transform)
      .Property("name", &Component::name)
      .Property("enabled", &Component::enabled, &Component::set_enabled)
      .Property("isActiveAndEnabled", &Component::isActiveAndEnabled);

  types.Add<Transform, Component>("Transform")
      .Method("SetParent",
              [](Transform* t, Transform* parent, std::optional<bool> worldPositionStays) {
                // Only the transform being moved is checked. A null parent is passed on as a value
                // of its own, and a destroyed parent arrives looking the same as nil.
                if (!t) script_detail::ThrowDestroyed();
                // SetParent(p) passes true; a script that wants the other behaviour must give
                // false explicitly.
                t->SetParent(parent, worldPositionStays.value_or(true));
              })
      .Method("Find", [](Transform* t, std::string path) {
        if (!t) script_detail::ThrowDestroyed();
        return t->Find(path);
      })
      .Method("GetChild", &Transform::GetChild)
      .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
      .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
      .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
      .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
      .Method("Translate", &Transform::Translate)
      .Method("Rotate", &Transform::Rotate)
      .Property("childCount", &Transform::childCount)
      .Property("parent", &Transform::parent)
      .Property("position", &Transform::position, &Transform::set_position)
      .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
      .Property("rotation", &Transform::rotation, &Transform::set_rotation)
      .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
      .Property("eulerAngles", &Transform::eulerAngles, &Transform::set_eulerAngles)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::set_localEulerAngles)
      .Property("localScale", &Transform::localScale, &Transform::set_localScale);

  // No base is named and only static members are bound, so the script uses this type without an
  // instance.
  types.Add<Resources>("Resources")
      .Static("Load", [](std::string path) { return Resources::Load(path); })
      .Static("Has", [](std::string path) { return Resources::Has(path); });
}

void RegisterServices(TypeRegistry& types) {
  // GetInt without a fallback passes 0, and with a fallback of 5 passes 5. By the LuaValue rules a
  // number is not accepted as a key, and SetInt takes 3 or 3.0 but refuses 3.5 and values outside
  // the range of int.
  types.Add<PlayerPrefs>("PlayerPrefs")
      .Static("HasKey", [](std::string k) { return PlayerPrefs::HasKey(k); })
      .Static("GetInt", [](std::string k, std::optional<int> fallback) { return PlayerPrefs::GetInt(k, fallback.value_or(0)); })
      .Static("SetInt", [](std::string k, int v) { PlayerPrefs::SetInt(k, v); })
      .Static("DeleteKey", [](std::string k) { PlayerPrefs::DeleteKey(k); })
      .Static("Save", &PlayerPrefs::Save);

  // Only timeScale is given a setter; the other clocks are bound with a getter alone.
  types.Add<Time>("Time")
      .StaticProperty("time", &Time::time)
      .StaticProperty("deltaTime", &Time::deltaTime)
      .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
      .StaticProperty("unscaledTime", &Time::unscaledTime)
      .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
      .StaticProperty("frameCount", &Time::frameCount)
      .StaticProperty("timeScale", &Time::timeScale, &Time::set_timeScale);

  types.Add<Input>("Input")
      .Static("GetKeyDown", &Input::GetKeyDown)
      .Static("GetKey", &Input::GetKey)
      .Static("GetKeyUp", &Input::GetKeyUp)
      .StaticProperty("anyKeyDown", &Input::anyKeyDown);

  // An empty local type that gives the registry something to hang the constants on; the script
  // sees only the name given as text.
  struct KeyCodes {};
  // A key is reachable by name only if it is listed here, so a key newly needed by a script takes
  // another Constant entry.
  types.Add<KeyCodes>("KeyCode")
      .Constant("None", KeyCode::None)
      .Constant("Backspace", KeyCode::Backspace)
      .Constant("Tab", KeyCode::Tab)
      .Constant("Return", KeyCode::Return)
      .Constant("Escape", KeyCode::Escape)
      .Constant("Space", KeyCode::Space)
      .Constant("A", KeyCode::A)
      .Constant("D", KeyCode::D)
      .Constant("S", KeyCode::S)
      .Constant("W", KeyCode::W)
      .Constant("KeypadEnter", KeyCode::KeypadEnter)
      .Constant("UpArrow", KeyCode::UpArrow)
      .Constant("DownArrow", KeyCode::DownArrow)
      .Constant("RightArrow", KeyCode::RightArrow)
      .Constant("LeftArrow", KeyCode::LeftArrow)
      .Constant("Home", KeyCode::Home)
      .Constant("Menu", KeyCode::Menu)
      .Constant("JoystickButton0", KeyCode::JoystickButton0)
      .Constant("Joystick1Button0", KeyCode::Joystick1Button0)
      .Constant("Joystick2Button0", KeyCode::Joystick2Button0);

  types.Add<SceneManager>("SceneManager")
      .Static("LoadScene", [](std::string name) { SceneManager::LoadScene(name); })
      .StaticProperty("activeSceneName", &SceneManager::activeSceneName);

  // The text must be a real string: LuaValue<std::string> does not convert numbers, so a script
  // logs 42 as tostring(42).
  types.Add<Debug>("Debug")
      .Static("Log", [](std::string s) { Debug::Log(s); })
      .Static("LogWarning", [](std::string s) { Debug::LogWarning(s); })
      .Static("LogError", [](std::string s) { Debug::LogError(s); });
}

}  // namespace

// Both halves fill the same registry, and the second names no base type from the first.
void RegisterEngineTypes(AppDomain& domain) {
  RegisterObjects(domain.types());
  RegisterServices(domain.types());
}

}  // namespace engine
