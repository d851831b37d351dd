/*
 * Builds a mesh in two lists, vertices and the triangle indices that point into them. Both grow
 * only at the end, so an index handed out stays valid until Clear empties the two together.
 * Vertices must go in before the triangles that name them, because AddTriangle checks against the
 * current count.
 */
#include "engine/ui/vertex_helper.h"

#include <stdexcept>
#include <string>

namespace engine {

void VertexHelper::Clear() {
  verts_.clear();
  indices_.clear();
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector4 uv0) {
  UIVertex v = UIVertex::simpleVert();
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  verts_.push_back(v);
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector4 uv0, Vector4 uv1, Vector3 normal,
                           Vector4 tangent) {
  UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  v.uv1 = uv1;
  v.normal = normal;
  v.tangent = tangent;
  verts_.push_back(v);
}

void VertexHelper::AddTriangle(int i0, int i1, int i2) {
  int n = currentVertCount();
  // All three are checked before any is stored, so a throw leaves the index list in whole
  // triangles.
  for (int i : {i0, i1, i2})
    if (i < 0 || i >= n)
      throw std::out_of_range("VertexHelper::AddTriangle: index " + std::to_string(i) + " with " + std::to_string(n) +
                              " vertices");
  indices_.insert(indices_.end(), {i0, i1, i2});
}

void VertexHelper::AddUIVertexQuad(std::span<const UIVertex, 4> quad) {
  int start = currentVertCount();
  verts_.insert(verts_.end(), quad.begin(), quad.end());
  // With 4 vertices already present this adds (4, 5, 6) and (6, 7, 4).
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(std::span<const UIVertex> verts, std::span<const int> indices) {
  if (indices.size() % 3 != 0) throw std::invalid_argument("VertexHelper::AddUIVertexStream: indices not in threes");
  int start = currentVertCount();
  verts_.insert(verts_.end(), verts.begin(), verts.end());
  for (size_t i = 0; i < indices.size(); i += 3) {
    try {
      AddTriangle(start + indices[i], start + indices[i + 1], start + indices[i + 2]);
    } catch (...) {
      // All or nothing: a stream with a bad index leaves the helper as it was.
      verts_.resize(static_cast<size_t>(start));
      // Each earlier pass appended three indices, so `i` is also the number to take back: 6 when
      // the third triangle fails.
      indices_.resize(indices_.size() - i);
      throw;
    }
  }
}

void VertexHelper::AddUIVertexTriangleStream(std::span<const UIVertex> verts) {
  if (verts.size() % 3 != 0)
    throw std::invalid_argument("VertexHelper::AddUIVertexTriangleStream: vertices not in threes");
  int start = currentVertCount();
  verts_.insert(verts_.end(), verts.begin(), verts.end());
  // No range check is needed: the length is a multiple of three, so `i + 2` always exists.
  for (int i = start; i < currentVertCount(); i += 3) indices_.insert(indices_.end(), {i, i + 1, i + 2});
}

// A negative `i` becomes a huge size_t, so at() throws for it too.
void VertexHelper::PopulateUIVertex(UIVertex& v, int i) const { v = verts_.at(static_cast<size_t>(i)); }

void VertexHelper::SetUIVertex(const UIVertex& v, int i) { verts_.at(static_cast<size_t>(i)) = v; }

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  // Shared vertices are repeated: a quad's four come out as six.
  for (int i : indices_) stream.push_back(verts_[static_cast<size_t>(i)]);
}

void VertexHelper::FillMesh(UIMesh& mesh) const {
  mesh.vertices = verts_;
  mesh.indices = indices_;
}

}  // namespace engine
