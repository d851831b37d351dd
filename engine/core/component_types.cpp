/*
 * Keeps one table, sorted by name, of component types with their factories and tests, created on
 * first use so that registration may come from static initializers.
 */
#include "engine/core/component_types.h"

#include <map>

#include "engine/core/component.h"

namespace engine {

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
  // Registering a name again replaces its entry.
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
  // Matches the exact dynamic type, so a derived class does not get its base's name; a type
  // registered as both "A" and "B" yields "A", the first in map order.
  for (auto& [name, e] : Types())
    if (*e.type == typeid(*c)) return name;
  return {};
}

}  // namespace engine
