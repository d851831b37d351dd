// The base of components that draw an object in the scene (sprite and mesh renderers). A
// renderer draws with its shared material until its `material()` is read: the first read makes
// the renderer an instance of its own, so changing it changes no other renderer.
//
//   auto* r = go->AddComponent<engine::SpriteRenderer>();
//   r->set_sharedMaterial(scrollMaterial);        // shared by every renderer given it
//   r->material()->SetFloat("_OffsetX", 0.5f);    // this renderer's own copy from now on
#pragma once

#include <memory>

#include "engine/assets/material.h"
#include "engine/core/component.h"

namespace engine {

class Renderer : public Component {
 public:
  // What the renderer draws with: its own instance once material() was read, else the shared one
  // (null when none was given).
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  // Setting it drops the renderer's instance; the next material() makes a new one from this.
  void set_sharedMaterial(std::shared_ptr<Material> m);
  // The renderer's own material, made on first read as an instance of the shared one (of a default
  // material when there is none).
  const std::shared_ptr<Material>& material();
  void set_material(std::shared_ptr<Material> m);
  // Whether material() has given this renderer its own instance.
  bool hasOwnMaterial() const { return ownsMaterial_; }

  int sortingOrder = 0;

 protected:
  Renderer() = default;
  // A copy draws with what the original draws with and makes its own instance on its first read,
  // so a clone never changes its original's material.
  Renderer(const Renderer& o);
  bool IsDriven() const override { return false; }

 private:
  std::shared_ptr<Material> material_;
  bool ownsMaterial_ = false;
};

}  // namespace engine
