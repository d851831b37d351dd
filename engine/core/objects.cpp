// Object, Component, GameObject and Transform.
#include <algorithm>
#include <atomic>
#include <map>
#include <typeindex>
#include <unordered_map>

#include "engine/core/console.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {
std::atomic<int> g_nextId{1};
}

// ---------------------------------------------------------------- Object

Object::Object() : life_(std::make_shared<detail::Life>()), id_(g_nextId++) {}
Object::Object(const Object&) : Object() {}
Object::~Object() { life_->alive = false; }

void Object::Destroy(Object* obj) { World::Get().DestroyLater(obj); }
void Object::DestroyImmediate(Object* obj) { World::Get().DestroyNow(obj); }

// ---------------------------------------------------------------- Component

Component::Component() = default;
Component::Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
Component::~Component() = default;

Component* World::CloneComponent(const Component& c, GameObject* dst) {
  Component::Cloner cloner = Component::ClonerOf(c);
  if (!cloner) {
    Debug::LogWarning("Instantiate: a component of " + c.name() + " cannot be copied and is left out");
    return nullptr;
  }
  std::unique_ptr<Component> copy = cloner(c);
  return dst->Attach(std::move(copy), cloner, c.phases_);
}

void World::CopyTransformKind(const Transform& src, GameObject* dst) {
  Component::Cloner cloner = Component::ClonerOf(src);
  if (typeid(src) == typeid(Transform) || !cloner) return;
  std::unique_ptr<Component> copy = cloner(src);
  dst->ReplaceTransformWith(std::unique_ptr<Transform>(static_cast<Transform*>(copy.release())), cloner);
}

void World::NotifyCloned(Component* c, const CloneMap& map) {
  try {
    c->OnCloned(map);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Exception in OnCloned of ") + c->name() + ": " + e.what());
  }
}

void World::KeepOnLoad(GameObject* go) { go->keepOnLoad_ = true; }

Component::Cloner Component::ClonerOf(const Component& c) {
  auto& cloners = Cloners();
  auto it = cloners.find(std::type_index(typeid(c)));
  return it == cloners.end() ? nullptr : it->second;
}

void Component::SetCloner(const Component& c, Cloner cloner) {
  if (cloner) Cloners().emplace(std::type_index(typeid(c)), cloner);
}

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

const std::string& Component::name() const {
  static const std::string none;
  return owner_ ? owner_->name() : none;
}

void Component::set_enabled(bool enabled) { World::Get().SetComponentEnabled(this, enabled); }

RoutineId Component::StartRoutine(Routine routine) { return World::Get().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { World::Get().StopRoutine(this, id); }
void Component::StopAllRoutines() { World::Get().StopRoutines(this); }

bool Component::ReceiveMessage(const std::string&, const std::string&) { return false; }

std::string Component::TypeName() const { return ComponentTypes::NameOf(this); }

// ---------------------------------------------------------------- ComponentTypes

namespace {
struct TypeEntry {
  std::string name;
  const std::type_info* type;
  ComponentTypes::Factory factory;
  ComponentTypes::Test test;
};
std::map<std::string, TypeEntry>& Types() {
  static std::map<std::string, TypeEntry> types;
  return types;
}
}  // namespace

void ComponentTypes::RegisterImpl(const std::string& name, const std::type_info& type, Factory f, Test t) {
  Types()[name] = TypeEntry{name, &type, std::move(f), std::move(t)};
}

bool ComponentTypes::Has(const std::string& name) { return Types().count(name) > 0; }

Component* ComponentTypes::Add(GameObject* go, const std::string& name) {
  auto it = Types().find(name);
  if (it == Types().end()) return nullptr;
  return it->second.factory(go);
}

bool ComponentTypes::Is(const Component* c, const std::string& name) {
  auto it = Types().find(name);
  return it != Types().end() && it->second.test(c);
}

std::string ComponentTypes::NameOf(const Component* c) {
  for (auto& [name, e] : Types())
    if (*e.type == typeid(*c)) return name;
  return {};
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  for (auto& c : components_) c->owner_ = nullptr;
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  return World::Get().NewObject(name, parent);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, Component::Cloner cloner, uint8_t phases) {
  Component* raw = c.get();
  raw->owner_ = this;
  Component::SetCloner(*raw, cloner);
  raw->phases_ = phases;
  components_.push_back(std::move(c));
  World::Get().OnAttached(raw);
  return raw;
}

void GameObject::ReplaceTransformWith(std::unique_ptr<Transform> t, Component::Cloner cloner) {
  Transform* old = transform_;
  t->localPosition_ = old->localPosition_;
  t->localRotation_ = old->localRotation_;
  t->localScale_ = old->localScale_;
  t->parent_ = old->parent_;
  t->children_ = std::move(old->children_);
  for (Transform* c : t->children_) c->parent_ = t.get();
  auto& list = old->parent_ ? old->parent_->children_ : World::Get().roots();
  std::replace(list.begin(), list.end(), old, t.get());
  t->owner_ = this;
  Component::SetCloner(*t, cloner);
  t->awoken_ = old->awoken_;
  transform_ = t.get();
  components_[0] = std::move(t);
}

Component* GameObject::AddComponent(const std::string& typeName) {
  Component* c = ComponentTypes::Add(this, typeName);
  if (!c) Debug::LogError("AddComponent: no component type named '" + typeName + "'");
  return c;
}

Component* GameObject::GetComponent(const std::string& typeName) const {
  for (auto& c : components_)
    if (!c->destroying_ && ComponentTypes::Is(c.get(), typeName)) return c.get();
  return nullptr;
}

bool GameObject::activeInHierarchy() const {
  if (asset_) return false;
  for (const Transform* t = transform_; t; t = t->parent_)
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  World::Get().ActiveChanged(this, was);
}

bool GameObject::SendMessage(const std::string& method, const std::string& arg) {
  bool handled = false;
  Ref<GameObject> self(this);
  for (size_t i = 0; i < components_.size() && self; ++i) {
    Component* c = components_[i].get();
    if (c->destroying_) continue;
    if (c->ReceiveMessage(method, arg)) handled = true;
  }
  if (!handled) Debug::LogError("SendMessage " + method + " has no receiver!");
  return handled;
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
  auto& roots = World::Get().roots();
  if (nameOrPath.find('/') != std::string::npos) {
    std::string path = nameOrPath;
    bool rootOnly = !path.empty() && path[0] == '/';
    if (rootOnly) path = path.substr(1);
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    for (Transform* r : roots) {
      if (r->gameObject()->name() != first) continue;
      Transform* t = rest.empty() ? r : r->Find(rest);
      if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
  }
  std::vector<Transform*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) continue;
    if (go->name() == nameOrPath) return go;
    for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

// ---------------------------------------------------------------- cloning

namespace {
GameObject* CloneTree(const GameObject* src, Transform* parent, CloneMap& map, std::vector<Component*>& cloned,
                      bool isRoot) {
  GameObject* dst = GameObject::Create(isRoot ? src->name() + "(Clone)" : src->name(), parent);
  const Transform* st = src->transform();
  World::CopyTransformKind(*st, dst);
  map.Add(src, dst);
  map.Add(st, dst->transform());
  dst->SetActive(src->activeSelf());
  Transform* t = dst->transform();
  t->set_localPosition(st->localPosition());
  t->set_localRotation(st->localRotation());
  t->set_localScale(st->localScale());
  for (auto& c : src->components()) {
    if (c.get() == st) continue;
    if (!c->alive()) continue;
    Component* copy = World::CloneComponent(*c, dst);
    if (!copy) continue;
    map.Add(c.get(), copy);
    cloned.push_back(copy);
  }
  for (int i = 0; i < st->childCount(); ++i) CloneTree(st->GetChild(i)->gameObject(), t, map, cloned, false);
  return dst;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original || !original->alive()) {
    Debug::LogError("Instantiate: the object to clone is null or destroyed");
    return nullptr;
  }
  World& w = World::Get();
  w.BeginConstruction();
  CloneMap map;
  std::vector<Component*> cloned;
  GameObject* root = nullptr;
  try {
    root = CloneTree(original, nullptr, map, cloned, true);
    if (worldPositionStays && !original->isAsset()) {
      root->transform()->set_position(original->transform()->position());
      root->transform()->set_rotation(original->transform()->rotation());
    }
    if (parent) root->transform()->SetParent(parent, worldPositionStays);
    for (Component* c : cloned) World::NotifyCloned(c, map);
  } catch (...) {
    w.EndConstruction();
    throw;
  }
  w.EndConstruction();
  return root;
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
  GameObject* go = Instantiate(original, parent, false);
  if (go) {
    go->transform()->set_position(position);
    go->transform()->set_rotation(rotation);
  }
  return go;
}

void DontDestroyOnLoad(Object* obj) {
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go) {
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  }
  if (!go) return;
  if (go->transform()->parent()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  World::KeepOnLoad(go);
}

}  // namespace engine
