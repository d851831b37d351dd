// The UI mesh builder handed to a graphic's mesh build (Graphic::OnPopulateMesh), and the vertex it
// is made of. A UI vertex carries a position, a colour, a normal, a tangent and four texture
// coordinate sets; a default-made vertex is all zeros (colour included), and simpleVert() is the
// usual starting point (white, normal (0, 0, -1), tangent (1, 0, 0, -1)).
//
//   void OnPopulateMesh(VertexHelper& vh) override {
//     vh.Clear();
//     int start = vh.currentVertCount();
//     vh.AddVert({0, 0, 0}, Color32{0, 255, 0, 255}, {});
//     vh.AddVert({0, 10, 0}, Color32{0, 255, 0, 255}, {});
//     vh.AddVert({10, 10, 0}, Color32{0, 255, 0, 255}, {});
//     vh.AddTriangle(start, start + 1, start + 2);   // indices of vertices already added
//   }
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct UIVertex {
  Vector3 position;
  Color32 color{0, 0, 0, 0};
  Vector3 normal;
  Vector4 tangent;
  Vector4 uv0, uv1, uv2, uv3;
  bool operator==(const UIVertex&) const = default;

  static UIVertex simpleVert() {
    UIVertex v;
    v.color = {255, 255, 255, 255};
    v.normal = {0, 0, -1};
    v.tangent = {1, 0, 0, -1};
    return v;
  }
};

// What a graphic's last build produced: vertices and triangles (three indices each).
struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
  bool operator==(const UIMesh&) const = default;
};

class VertexHelper {
 public:
  VertexHelper() = default;
  // Starts from an existing mesh's vertices and triangles.
  explicit VertexHelper(const UIMesh& mesh) : verts_(mesh.vertices), indices_(mesh.indices) {}

  void Clear();
  int currentVertCount() const { return static_cast<int>(verts_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(const UIVertex& v) { verts_.push_back(v); }
  // The other attributes as simpleVert() has them.
  void AddVert(Vector3 position, Color32 color, Vector4 uv0);
  void AddVert(Vector3 position, Color32 color, Vector4 uv0, Vector4 uv1, Vector3 normal, Vector4 tangent);
  // One triangle over vertices already added; throws std::out_of_range for an index that names
  // none, so a broken mesh never reaches the renderer.
  void AddTriangle(int i0, int i1, int i2);
  // Four vertices (bottom-left, top-left, top-right, bottom-right) and the triangles (0, 1, 2) and
  // (2, 3, 0) over them.
  void AddUIVertexQuad(std::span<const UIVertex, 4> quad);
  // Vertices with triangles whose indices count from the first of these vertices.
  void AddUIVertexStream(std::span<const UIVertex> verts, std::span<const int> indices);
  // Every three vertices one triangle.
  void AddUIVertexTriangleStream(std::span<const UIVertex> verts);

  // Reads or replaces the vertex at `i` (std::out_of_range when there is none).
  void PopulateUIVertex(UIVertex& v, int i) const;
  void SetUIVertex(const UIVertex& v, int i);
  // The triangles as a flat vertex list, three per triangle (what mesh effects work on).
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;

  void FillMesh(UIMesh& mesh) const;

 private:
  std::vector<UIVertex> verts_;
  std::vector<int> indices_;
};

}  // namespace engine
