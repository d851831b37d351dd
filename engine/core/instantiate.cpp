// Instantiate: copies of live objects and of templates.
#include <string>

#include "engine/core/console.h"
#include "engine/core/game_object.h"
#include "engine/core/guarded_call.h"
#include "engine/core/world.h"

namespace engine {

GameObject* GameObject::CloneTree(const GameObject* src, Transform* parent, CloneMap& map,
                                  std::vector<Component*>& cloned, bool isRoot) {
  // Only the top object is renamed: "Bullet" with a child "Trail" becomes "Bullet(Clone)" with a
  // child "Trail".
  const std::string name = isRoot ? src->name() + "(Clone)" : src->name();
  const Transform* st = src->transform();
  // A derived transform (a rect transform) is copied with its kind.
  Component::Cloner transformCloner = Component::ClonerOf(*st);
  GameObject* dst = nullptr;
  // A derived transform that has no cloner falls back to a plain Transform here.
  if (typeid(*st) == typeid(Transform) || !transformCloner) {
    dst = Create(name, parent);
  } else {
    std::unique_ptr<Component> copy = transformCloner(*st);
    dst = CreateWithTransform(name, parent, std::unique_ptr<Transform>(static_cast<Transform*>(copy.release())),
                              transformCloner);
  }
  // The map pairs each source with its copy, and OnCloned later receives it, so it has to cover
  // the whole subtree before any hook runs.
  map.Add(src, dst);
  map.Add(st, dst->transform());
  dst->SetActive(src->activeSelf());
  Transform* t = dst->transform();
  t->set_localPosition(st->localPosition());
  t->set_localRotation(st->localRotation());
  t->set_localScale(st->localScale());
  for (auto& c : src->components()) {
    // The copy already has its transform from creation; attaching this one would give it a second.
    if (c.get() == st) continue;
    if (!c->alive()) continue;
    Component::Cloner cloner = Component::ClonerOf(*c);
    if (!cloner) {
      Debug::LogWarning("Instantiate: a component of " + c->name() + " cannot be copied and is left out");
      continue;
    }
    // The phase flags are taken from the source, since the concrete type that PhasesOf needs is
    // not known here.
    Component* copy = dst->Attach(cloner(*c), cloner, c->phases_);
    map.Add(c.get(), copy);
    cloned.push_back(copy);
  }
  for (int i = 0; i < st->childCount(); ++i) CloneTree(st->GetChild(i)->gameObject(), t, map, cloned, false);
  return dst;
}

void GameObject::NotifyCloned(const std::vector<Component*>& cloned, const CloneMap& map) {
  // Each hook is guarded on its own, so one that throws does not keep the others from running.
  for (Component* c : cloned) GuardedCall("OnCloned of " + c->name(), [&] { c->OnCloned(map); });
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original || !original->alive()) {
    Debug::LogError("Instantiate: the object to clone is null or destroyed");
    return nullptr;
  }
  CloneMap map;
  std::vector<Component*> cloned;
  GameObject* root = nullptr;
  // A copy that fails half-way (a component's copy constructor throws) leaves no half clone behind.
  World::Get().construction().Run([&] {
    // Cloned without a parent first, so the finished tree is linked under its target in one step.
    root = GameObject::CloneTree(original, nullptr, map, cloned, true);
    if (worldPositionStays && !original->isAsset()) {
      // The clone so far has only the local values. An original at local x 1 under an unrotated,
      // unscaled parent at x 10 needs 11 here.
      root->transform()->set_position(original->transform()->position());
      root->transform()->set_rotation(original->transform()->rotation());
    }
    if (parent) root->transform()->SetParent(parent, worldPositionStays);
    // Runs after parenting, so the hooks see the clone under its final parent.
    GameObject::NotifyCloned(cloned, map);
  });
  return root;
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
  GameObject* go = Instantiate(original, parent, false);
  if (go) {
    // Set after parenting, so the values are world ones whatever the parent is. OnCloned has
    // already run by now and does not see them.
    go->transform()->set_position(position);
    go->transform()->set_rotation(rotation);
  }
  return go;
}

}  // namespace engine
