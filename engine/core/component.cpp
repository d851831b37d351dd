/*
 * Forwards a component's state changes and routines to the shared World, answers owner queries
 * even without an owner, and keeps one cloner per dynamic type.
 */
#include "engine/core/component.h"

#include "engine/core/component_types.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Component::Component() = default;
// Only the enabled flag is copied; owner, lifecycle flags and frame slots take their defaults, so
// a copy starts unowned and unwoken.
Component::Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
Component::~Component() = default;

Component::Cloner Component::ClonerOf(const Component& c) {
  auto& cloners = Cloners();
  auto it = cloners.find(std::type_index(typeid(c)));
  return it == cloners.end() ? nullptr : it->second;
}

void Component::SetCloner(const Component& c, Cloner cloner) {
  // A null cloner is ignored, and emplace keeps the first one set for a type.
  if (cloner) Cloners().emplace(std::type_index(typeid(c)), cloner);
}

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

const std::string& Component::name() const {
  // Static, so the returned reference stays valid when there is no owner.
  static const std::string none;
  return owner_ ? owner_->name() : none;
}

void Component::set_enabled(bool enabled) { World::Get().lifecycle().SetEnabled(this, enabled); }

RoutineId Component::StartRoutine(Routine routine) { return World::Get().routines().Start(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { World::Get().routines().Stop(this, id); }
void Component::StopAllRoutines() { World::Get().routines().StopAll(this); }

bool Component::ReceiveMessage(const std::string&, const std::string&) { return false; }

std::string Component::TypeName() const { return ComponentTypes::NameOf(this); }

}  // namespace engine
