/*
 * Collects the matching children into a list before touching any of them, since detaching a child
 * while walking its parent would shift the indices of those behind it; the removals and the lookup
 * by name share that walk.
 */
#include "mapeditor/child_objects.h"

#include <functional>
#include <vector>

#include "engine/core/game_object.h"

namespace child_objects {

namespace {

// The list holds bare pointers, so a caller uses it up at once. A null parent gives an empty one,
// which is why the callers need no check of their own.
std::vector<engine::GameObject*> Children(engine::Transform* parent, const std::function<bool(engine::GameObject*)>& which) {
  std::vector<engine::GameObject*> out;
  if (!parent) return out;
  for (int i = 0; i < parent->childCount(); ++i)
    if (engine::GameObject* go = parent->GetChild(i)->gameObject(); which(go)) out.push_back(go);
  return out;
}

}  // namespace

void Remove(engine::GameObject* child) {
  if (!child) return;
  child->SetActive(false);
  child->transform()->SetParent(nullptr, false);
  engine::Object::Destroy(child);
}

void RemoveAll(engine::Transform* parent) {
  for (engine::GameObject* go : Children(parent, [](engine::GameObject*) { return true; })) Remove(go);
}

void RemoveNamed(engine::Transform* parent, const std::string& name) {
  for (engine::GameObject* go : Children(parent, [&](engine::GameObject* g) { return g->name() == name; })) Remove(go);
}

engine::GameObject* Named(engine::Transform* parent, const std::string& name) {
  std::vector<engine::GameObject*> found = Children(parent, [&](engine::GameObject* g) { return g->name() == name; });
  return found.empty() ? nullptr : found.front();
}

}  // namespace child_objects
