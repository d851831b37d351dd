/*
 * Builds objects, attaches components to them, delivers messages by method name and searches the
 * scene tree. Creation runs through CreateWithTransform, which stores the object in the World,
 * links its transform into the hierarchy and then attaches that transform as a component through
 * Attach, the path AddComponent takes too. Code run while a component wakes may destroy what was
 * just made, so both keep it in a Held and return what that still holds. Find and SendMessage pass
 * over inactive objects, while GetComponent ignores the active flags.
 */
#include "engine/core/game_object.h"

#include <string_view>

#include "engine/core/console.h"
#include "engine/core/guarded_call.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  // Runs before components_ is destroyed, so a component's destructor finds no owner instead of a
  // half-destroyed object.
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
  // A child of a template is itself an asset. The flag is set before any lifecycle call, so
  // activeInHierarchy already answers false there.
  if (parent && parent->gameObject()->isAsset()) go->asset_ = true;
  go->transform_ = t.get();
  // Adopt asks the transform for its object, so the owner must be set before that call.
  t->owner_ = go;
  w.hierarchy().Adopt(go->transform_, parent);
  w.lifecycle().Adopted(go);
  w.construction().Created(go);
  detail::Held<GameObject> held(go);
  go->Attach(std::move(t), cloner, 0);
  return held.get();  // a derived transform may destroy its object as it wakes
}

// Owner, cloner, phases and the list entry are all in place before the lifecycle hears of the
// component, because its own hooks may already use them.
Component* GameObject::Attach(std::unique_ptr<Component> c, Component::Cloner cloner, uint8_t phases) {
  Component* raw = c.get();
  raw->owner_ = this;
  Component::SetCloner(*raw, cloner);
  raw->phases_ = phases;
  components_.push_back(std::move(c));
  detail::Held<Component> held(raw);
  World::Get().lifecycle().Attached(raw);
  return held.get();  // null when its own Awake or OnEnable destroyed it
}

Component* GameObject::AddComponent(const std::string& typeName) {
  Component* c = ComponentTypes::Add(this, typeName);
  if (!c) Debug::LogError("AddComponent: no component type named '" + typeName + "'");
  return c;
}

Component* GameObject::GetComponent(const std::string& typeName) const {
  // A component marked as being destroyed can still be in the list, so it is skipped; of several
  // matches the first attached wins.
  for (auto& c : components_)
    if (!c->destroying_ && ComponentTypes::Is(c.get(), typeName)) return c.get();
  return nullptr;
}

bool GameObject::activeInHierarchy() const {
  if (asset_) return false;
  // One inactive ancestor is enough: an active object under an inactive parent gives false.
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Must be read before the flag changes, since the lifecycle is told the old effective state.
  // Under an inactive parent it is false before and after.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  World::Get().lifecycle().ActiveChanged(this, was);
}

bool GameObject::SendMessage(const std::string& method, const std::string& arg) {
  // Messages reach active objects only, whether sent here or queued by name from another thread.
  if (!activeInHierarchy()) {
    Debug::LogWarning("SendMessage: object " + name_ + " is inactive!");
    return false;
  }
  bool handled = false;
  Ref<GameObject> self(this);
  std::vector<Ref<Component>> receivers;
  // Delivery walks a copy of the list, because a receiver may add or destroy components. Those
  // added meanwhile do not get this message.
  for (auto& c : components_) receivers.emplace_back(c.get());
  for (auto& held : receivers) {
    Component* c = held.get();
    if (!c || c->destroying_) continue;
    // A receiver that throws had the method: it counts as handled, and the others still get it.
    bool has = true;
    GuardedCall(method + " of " + name_, [&] { has = c->ReceiveMessage(method, arg); });
    handled = handled || has;
    // The receiver may have destroyed this object; name_ and the other members must not be touched
    // after that.
    if (!self) break;
  }
  if (!handled && self) Debug::LogError("SendMessage " + method + " has no receiver!");
  return handled;
}

namespace {
// The active object at `path` below `from`, trying every child of each name along the way.
GameObject* FindActiveBelow(Transform* from, std::string_view path) {
  auto slash = path.find('/');
  // Without a slash, substr takes the whole rest. For "UI_LOGO/Icon" the part is "UI_LOGO" and the
  // recursion gets "Icon".
  std::string_view part = path.substr(0, slash);
  for (int i = 0; i < from->childCount(); ++i) {
    Transform* c = from->GetChild(i);
    if (c->gameObject()->name() != part || !c->gameObject()->activeSelf()) continue;
    if (slash == std::string_view::npos) return c->gameObject();
    // A dead end below one child moves on to the next sibling of the same name.
    if (GameObject* found = FindActiveBelow(c, path.substr(slash + 1))) return found;
  }
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(const std::string& nameOrPath) {
  const auto& roots = World::Get().hierarchy().roots();
  if (nameOrPath.find('/') != std::string::npos) {
    std::string_view path = nameOrPath;
    // A leading slash limits the search to roots: "/Launcher" matches only a root, while
    // "Launcher" matches at any depth.
    if (path.front() == '/') path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Transform* r : roots) {
      GameObject* root = r->gameObject();
      if (root->name() != first || !root->activeSelf()) continue;
      if (slash == std::string_view::npos) return root;
      if (GameObject* found = FindActiveBelow(r, path.substr(slash + 1))) return found;
    }
    return nullptr;
  }
  // Roots and children are pushed last first, so they pop in sibling order, parents before
  // children. Skipping an inactive object drops its whole subtree.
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
  // Null, or an object that is neither kind, is ignored silently.
  if (!go) return;
  if (go->transform()->parent()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  go->keepOnLoad_ = true;
}

}  // namespace engine
