/*
 * Checks and stores triangle indices, measures the box around the vertices, and builds the quad
 * and cube. Both shapes fill their vertices first and then go through SetTriangles, which checks
 * indices against the vertices present at that moment. Vertices changed later are not checked
 * again.
 */
#include "engine/assets/mesh.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void Mesh::SetTriangles(std::vector<int> indices) {
  if (indices.size() % 3 != 0)
    throw std::invalid_argument("mesh triangles need a multiple of three indices, got " +
                                std::to_string(indices.size()));
  for (int i : indices)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size())
      throw std::invalid_argument("mesh triangle index " + std::to_string(i) + " names no vertex of " +
                                  std::to_string(vertices.size()));
  // Reached only when every index has passed, so a throw leaves the old triangles in place.
  triangles = std::move(indices);
}

void Mesh::Bounds(Vector3& lo, Vector3& hi) const {
  // Starting from a real vertex, not from zero, keeps the origin out of the box when the mesh lies
  // away from it.
  lo = hi = vertices.empty() ? Vector3::Zero() : vertices.front();
  for (Vector3 v : vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
}

Vector3 Mesh::boundsCenter() const {
  Vector3 lo, hi;
  Bounds(lo, hi);
  return (lo + hi) * 0.5f;
}

Vector3 Mesh::boundsSize() const {
  Vector3 lo, hi;
  Bounds(lo, hi);
  return hi - lo;
}

std::shared_ptr<Mesh> Mesh::Quad() {
  auto m = std::make_shared<Mesh>();
  m->name = "Quad";
  m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
  m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  m->SetTriangles({0, 1, 2, 0, 2, 3});
  return m;
}

std::shared_ptr<Mesh> Mesh::Cube() {
  auto m = std::make_shared<Mesh>();
  m->name = "Cube";
  // One face per axis direction: the face's normal n and two in-plane axes u and v, each a unit
  // vector; its corners are n/2 ± u/2 ± v/2, wound so the face is seen from outside.
  const Vector3 faces[6][3] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                               {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                               {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  std::vector<int> tris;
  for (auto& f : faces) {
    Vector3 c = f[0] * 0.5f, u = f[1] * 0.5f, v = f[2] * 0.5f;
    int base = static_cast<int>(m->vertices.size());
    // The first face gives (-0.5, -0.5), (-0.5, 0.5), (0.5, 0.5), (0.5, -0.5) at z = -0.5, the
    // corner order of Quad. Faces share no vertices, so each has its own texture coordinates.
    m->vertices.insert(m->vertices.end(), {c - u - v, c - u + v, c + u + v, c + u - v});
    m->uv.insert(m->uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // The second face has base 4 and adds 4, 5, 6 and 4, 5, 7's neighbour pair 4, 6, 7.
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  m->SetTriangles(std::move(tris));
  return m;
}

}  // namespace engine
