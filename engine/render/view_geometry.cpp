#include "engine/render/view_geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

ViewVertex Between(const ViewVertex& a, const ViewVertex& b, float t) {
  return {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
          {a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
           a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t}};
}

// One step of Sutherland-Hodgman: keeps the part of a convex polygon where side * (measure - bound)
// >= 0, `measure` being one coordinate of each vertex.
template <typename Measure>
void Cut(ViewPolygon& polygon, Measure measure, float bound, float side) {
  if (polygon.empty()) return;
  ViewPolygon out;
  out.reserve(polygon.size() + 1);
  for (size_t i = 0; i < polygon.size(); ++i) {
    const ViewVertex& a = polygon[i];
    const ViewVertex& b = polygon[(i + 1) % polygon.size()];
    const float da = side * (measure(a) - bound), db = side * (measure(b) - bound);
    if (da >= 0) out.push_back(a);
    if ((da >= 0) != (db >= 0)) out.push_back(Between(a, b, da / (da - db)));
  }
  polygon = out.size() >= 3 ? std::move(out) : ViewPolygon{};
}

// The most repeats of a texture along one axis that a polygon is cut into.
constexpr float kMaxRepeats = 256;

// The polygon's pieces between each pair of whole numbers along one texture axis, shifted into
// [0, 1] on that axis.
template <typename Axis>
void SplitAlong(std::vector<ViewPolygon>& pieces, Axis axis) {
  std::vector<ViewPolygon> out;
  for (ViewPolygon p : pieces) {
    float lo = axis(p.front()), hi = lo;
    for (const ViewVertex& v : p) lo = std::min(lo, axis(v)), hi = std::max(hi, axis(v));
    // Coordinates that are not numbers name no place in the texture.
    if (!std::isfinite(lo) || !std::isfinite(hi)) continue;
    // Small overlaps past a whole number are rounding, not a new tile of the texture.
    constexpr float kSlack = 1e-4f;
    // Every repeat of the texture looks alike: moved by whole numbers to start near zero, where
    // floats still tell one tile from the next, however far a scrolling offset has run.
    const float shift = std::floor(lo + kSlack);
    for (ViewVertex& v : p) axis(v) -= shift;
    lo -= shift, hi -= shift;
    if (hi - lo > kMaxRepeats) {
      // Finer than any picture shows: drawn once, clamped, instead of in countless pieces.
      for (ViewVertex& v : p) axis(v) = std::clamp(axis(v), 0.0f, 1.0f);
      out.push_back(std::move(p));
      continue;
    }
    const float first = 0, last = std::ceil(hi - kSlack);
    for (float k = first; k < std::max(last, first + 1); ++k) {
      ViewPolygon piece = p;
      if (k > lo) Cut(piece, axis, k, 1);
      if (k + 1 < hi) Cut(piece, axis, k + 1, -1);
      if (piece.empty()) continue;
      for (ViewVertex& v : piece) axis(v) = std::clamp(axis(v) - k, 0.0f, 1.0f);
      out.push_back(std::move(piece));
    }
  }
  pieces = std::move(out);
}

}  // namespace

void ClipToDepth(ViewPolygon& polygon, float near, float far) {
  auto depth = [](const ViewVertex& v) { return v.position.z; };
  Cut(polygon, depth, near, 1);
  Cut(polygon, depth, far, -1);
}

std::vector<ViewPolygon> WrapTextureCoordinates(const ViewPolygon& polygon) {
  std::vector<ViewPolygon> pieces;
  if (polygon.size() < 3) return pieces;
  pieces.push_back(polygon);
  SplitAlong(pieces, [](auto& v) -> auto& { return v.uv.x; });
  SplitAlong(pieces, [](auto& v) -> auto& { return v.uv.y; });
  return pieces;
}

}  // namespace engine
