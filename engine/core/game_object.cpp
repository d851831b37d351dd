#include "engine/core/game_object.h"

#include "engine/core/console.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  for (auto& c : components_) c->owner_ = nullptr;
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  return CreateWithTransform(
      name, parent, std::make_unique<Transform>(), [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<Transform>(static_cast<const Transform&>(c));
      });
}

GameObject* GameObject::CreateWithTransform(const std::string& name, Transform* parent, std::unique_ptr<Transform> t,
                                            Component::Cloner cloner) {
  World& w = World::Get();
  GameObject* go = w.objects().Add(std::unique_ptr<GameObject>(new GameObject(name)));
  if (parent && parent->gameObject()->isAsset()) go->asset_ = true;
  go->transform_ = t.get();
  t->owner_ = go;
  w.hierarchy().Adopt(go->transform_, parent);
  w.construction().Record(go);
  go->Attach(std::move(t), cloner, 0);
  return go;
}

Component* GameObject::Attach(std::unique_ptr<Component> c, Component::Cloner cloner, uint8_t phases) {
  Component* raw = c.get();
  raw->owner_ = this;
  Component::SetCloner(*raw, cloner);
  raw->phases_ = phases;
  components_.push_back(std::move(c));
  World::Get().lifecycle().Attached(raw);
  return raw;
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
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  World::Get().lifecycle().ActiveChanged(this, was);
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
  const auto& roots = World::Get().hierarchy().roots();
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
    for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
  }
  return nullptr;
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
  go->keepOnLoad_ = true;
}

}  // namespace engine
