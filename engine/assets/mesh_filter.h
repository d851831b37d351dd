// Holds the mesh that the mesh renderer on the same object draws.
#pragma once

#include <memory>

#include "engine/assets/mesh.h"
#include "engine/core/component.h"

namespace engine {

class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  MeshFilter(const MeshFilter&) = default;
  // Shared by the clones of a template, like the template's material.
  std::shared_ptr<Mesh> sharedMesh;

 protected:
  bool IsDriven() const override { return false; }
};

}  // namespace engine
