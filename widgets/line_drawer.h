// A polyline drawn into the UI mesh of an image: each segment between two consecutive points is a
// band of fixed width with a rounded cap at either end, so that the caps of neighbouring segments
// round the joints. Every vertex is opaque green; the image's colour and sprite are not used.
//
//   auto* line = go->AddComponent<LineDrawer>();
//   line->AddPointer({0, 0});
//   line->AddPointer({100, 40});   // rebuilt before the canvas draws next
//
// One segment is 4 vertices and 2 triangles for the band and, for each cap, a fan of one triangle
// (three vertices of its own) per pair of consecutive outline points: with the defaults 28
// vertices and 10 triangles. Vertices are never shared between triangles of different parts.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/image.h"

class LineDrawer : public engine::Image {
 public:
  // Half the band's width and the number of points inserted on each half-circle cap. The scene
  // keeps the defaults; other values are for drawings made in code. Throws std::invalid_argument
  // for a negative or non-finite radius, or a point count outside 0..179 (the cap's angular step
  // must stay at least one degree).
  explicit LineDrawer(float radius = 5, int capPoints = 3);
  LineDrawer(const LineDrawer&) = default;

  // The polyline's points, in the component's local UI units.
  std::vector<engine::Vector2> pointer;

  // Appends a point and marks the mesh for rebuild.
  void AddPointer(engine::Vector2 point);
  // Removes every point without marking the mesh: the old line stays until the next rebuild.
  void Clear();
  // Marks the mesh for rebuild.
  void ReDraw();
  // `target` turned about `org` by `angle` degrees, counter-clockwise for a positive angle.
  engine::Vector2 RotateVector2(float angle, engine::Vector2 target, engine::Vector2 org) const;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  // One segment: the band, then the cap at `start`, then the cap at `end`.
  void Draw(engine::VertexHelper& vh, engine::Vector2 start, engine::Vector2 end);
  // The outline gathered in tempPointer as a fan about `centre`; empties tempPointer.
  void AddFan(engine::VertexHelper& vh, engine::Vector2 centre);
  // Four vertices, triangles (0, 1, 2) and (2, 3, 1) over them.
  void AddQuad(engine::VertexHelper& vh, engine::Vector2 a, engine::Vector2 b, engine::Vector2 c,
               engine::Vector2 d) const;
  // Three vertices and one triangle.
  void AddVert(engine::VertexHelper& vh, engine::Vector2 a, engine::Vector2 b, engine::Vector2 c) const;
  static engine::UIVertex CreateEmptyVertex(engine::Vector2 position);

  float radio;
  int headPointCount;
  std::vector<engine::Vector2> tempPointer;
};
