// Draws the mesh of the MeshFilter on its object with its material's "_Color" (the minimal 3D
// renderer of the map preview). Without a MeshFilter, or with one that holds no mesh, it draws
// nothing.
#pragma once

#include <vector>

#include "engine/assets/mesh.h"
#include "engine/assets/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer&) = default;

  // The mesh it draws (from the MeshFilter on its object), or null.
  std::shared_ptr<Mesh> mesh() const;
  // The mesh's vertices through the object's transform; empty when there is no mesh.
  std::vector<Vector3> WorldVertices() const;
};

}  // namespace engine
