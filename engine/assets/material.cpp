/*
 * Keeps properties in maps by name; the getters look up without inserting, so reading an unset
 * property does not make HasColor or HasFloat true.
 */
#include "engine/assets/material.h"

namespace engine {

// `name` is declared before shaderName_, so it is copied before the move empties the parameter.
Material::Material(std::string shaderName) : name(shaderName), shaderName_(std::move(shaderName)) {}

std::shared_ptr<Material> Material::InstanceOf(const Material& original) {
  auto copy = std::make_shared<Material>(original);
  copy->name = original.name + " (Instance)";
  return copy;
}

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::White() : it->second;
}

float Material::GetFloat(const std::string& property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

}  // namespace engine
