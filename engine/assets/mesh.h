// A triangle mesh for the 3D preview: positions, optional per-vertex colours and texture
// coordinates, and triangles as index triples. Mesh::Cube and Mesh::Quad make the shapes the
// preview's tiles and items use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Mesh {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Color32> colors;  // empty, or one per vertex
  std::vector<Vector2> uv;      // empty, or one per vertex
  std::vector<int> triangles;   // three vertex indices per triangle

  // Replaces the triangles; throws std::invalid_argument unless the count is a multiple of three
  // and every index names a vertex.
  void SetTriangles(std::vector<int> indices);
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  // The axis-aligned box around the vertices (centre and size); zeros for an empty mesh.
  Vector3 boundsCenter() const;
  Vector3 boundsSize() const;

  // A unit cube centred on the origin (24 vertices, 12 triangles).
  static std::shared_ptr<Mesh> Cube();
  // A unit square in the XY plane centred on the origin, facing -Z (4 vertices, 2 triangles).
  // Front faces are wound clockwise as seen from in front of them.
  static std::shared_ptr<Mesh> Quad();

 private:
  void Bounds(Vector3& lo, Vector3& hi) const;
};

}  // namespace engine
