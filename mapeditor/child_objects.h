// Removing the child objects of a transform so that they are gone from it at once: each leaves its
// parent and is hidden now, and is destroyed at the end of the frame. A child made later in the
// same operation is never among the removed ones, and a lookup by name right after a removal
// cannot find a removed child (a marker removed and made again under the same name stays).
#pragma once

#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace child_objects {

void Remove(engine::GameObject* child);
// Every child of `parent` (nothing for null).
void RemoveAll(engine::Transform* parent);
// Every child of `parent` whose object has the name.
void RemoveNamed(engine::Transform* parent, const std::string& name);
// The first child of `parent` with the name, or null.
engine::GameObject* Named(engine::Transform* parent, const std::string& name);

}  // namespace child_objects
