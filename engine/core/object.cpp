#include "engine/core/object.h"

#include <atomic>

#include "engine/core/world.h"

namespace engine {

namespace {
std::atomic<int> g_nextId{1};
}

Object::Object() : life_(std::make_shared<detail::Life>()), id_(g_nextId++) {}
Object::Object(const Object&) : Object() {}
Object::~Object() {
  life_->alive = false;
  life_->freed = true;
}

void Object::Destroy(Object* obj) { World::Get().lifecycle().DestroyLater(obj); }
void Object::DestroyImmediate(Object* obj) { World::Get().lifecycle().DestroyNow(obj); }

}  // namespace engine
