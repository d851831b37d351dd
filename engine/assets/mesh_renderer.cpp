/*
 * Looks up the MeshFilter on each call, so a swapped mesh or filter shows at once.
 */
#include "engine/assets/mesh_renderer.h"

#include "engine/assets/mesh_filter.h"
#include "engine/core/game_object.h"

namespace engine {

std::shared_ptr<Mesh> MeshRenderer::mesh() const {
  auto* filter = GetComponent<MeshFilter>();
  return filter ? filter->sharedMesh : nullptr;
}

std::vector<Vector3> MeshRenderer::WorldVertices() const {
  std::shared_ptr<Mesh> m = mesh();
  if (!m) return {};
  Matrix4x4 world = transform()->localToWorldMatrix();
  std::vector<Vector3> out;
  out.reserve(m->vertices.size());
  // The order is kept, so the mesh's triangle indices also fit the result.
  for (Vector3 v : m->vertices) out.push_back(world.MultiplyPoint(v));
  return out;
}

}  // namespace engine
