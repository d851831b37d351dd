// Geometry in a camera's space on its way to the screen: convex polygons (a sprite's quad, a
// mesh's triangle) cut to what lies between the camera's near and far planes, and split where
// their texture coordinates cross a whole number so that each piece samples the texture inside
// its bounds (the renderer draws a texture once, without repeating it; a material's offset of a
// scrolling texture is drawn as the pieces of the repeated texture that the quad covers).
//
//   ViewPolygon p = {{a, uvA, c}, {b, uvB, c}, {d, uvD, c}};   // camera space, z forward
//   ClipToDepth(p, cam.nearClipPlane, cam.farClipPlane);         // empty when out of range
//   for (ViewPolygon& piece : WrapTextureCoordinates(p)) ...     // each uv within [0, 1]
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

struct ViewVertex {
  Vector3 position;  // camera space: x right, y up, z forward
  Vector2 uv;        // texture coordinates, (0, 0) at the texture's bottom-left
  Color color;
};
using ViewPolygon = std::vector<ViewVertex>;

// Cuts the polygon to near <= z <= far; empties it when nothing is left.
void ClipToDepth(ViewPolygon& polygon, float near, float far);
// The polygon in pieces, each with its texture coordinates moved into [0, 1] by whole numbers.
// A polygon whose coordinates are not finite is dropped; one that repeats the texture more than
// 256 times along an axis is not cut along it, its coordinates there clamped into [0, 1].
std::vector<ViewPolygon> WrapTextureCoordinates(const ViewPolygon& polygon);
// A coordinate of a view vertex: its position's x or y, or its texture coordinates' u or v.
enum class ViewAxis { X, Y, U, V };
// Cuts the polygon to lo <= axis <= hi; empties it when nothing is left.
void ClipBetween(ViewPolygon& polygon, ViewAxis axis, float lo, float hi);
// The pieces cut further at every whole multiple of `step` along the axis; colours and the other
// coordinates are interpolated along the cut edges, and the cut coordinate is the multiple exactly.
std::vector<ViewPolygon> CutAtMultiples(std::vector<ViewPolygon> pieces, ViewAxis axis, float step);

}  // namespace engine
