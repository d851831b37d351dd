/*
 * Moves a renderer between a shared material and its own: one pointer holds either, and
 * ownsMaterial_ tells material() whether it must make an instance first.
 */
#include "engine/assets/renderer.h"

namespace engine {

Renderer::Renderer(const Renderer& o)
    : Component(o), sortingOrder(o.sortingOrder), material_(o.material_), ownsMaterial_(false) {}

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  ownsMaterial_ = false;
}

const std::shared_ptr<Material>& Renderer::material() {
  if (!ownsMaterial_) {
    material_ = material_ ? Material::InstanceOf(*material_) : std::make_shared<Material>();
    ownsMaterial_ = true;
  }
  return material_;
}

void Renderer::set_material(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  // Null counts as not owned, so the next material() makes a default one.
  ownsMaterial_ = material_ != nullptr;
}

}  // namespace engine
