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
// >= 0, `measure` giving one coordinate of each vertex by reference.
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
    if ((da >= 0) == (db >= 0)) continue;
    // Reckoned from the edge's lower end whichever way the edge is walked and whichever side is
    // kept, so that polygons sharing the edge, and the two sides of one cut, meet at one point.
    const bool aLow = measure(a) < measure(b);
    const ViewVertex& low = aLow ? a : b;
    const ViewVertex& high = aLow ? b : a;
    ViewVertex cut = Between(low, high, (bound - measure(low)) / (measure(high) - measure(low)));
    measure(cut) = bound;
    out.push_back(cut);
  }
  polygon = out.size() >= 3 ? std::move(out) : ViewPolygon{};
}

// The polygon in strips between consecutive multiples of `cell` along one axis, low to high.
template <typename Axis>
void AppendStrips(ViewPolygon polygon, Axis axis, float cell, std::vector<ViewPolygon>& out) {
  if (polygon.empty()) return;
  float lo = axis(polygon.front()), hi = lo;
  for (const ViewVertex& v : polygon) lo = std::min(lo, axis(v)), hi = std::max(hi, axis(v));
  // The lines strictly inside the polygon's extent; more than any picture holds cut nothing.
  const double first = std::floor(double{lo} / cell) + 1;
  double last = std::ceil(double{hi} / cell) - 1;
  constexpr double kMostLines = 1 << 14;
  if (!(last - first < kMostLines)) last = first - 1;
  // Each line a whole multiple, not a running sum, so that every polygon is cut at the same lines.
  for (double k = first; k <= last; ++k) {
    const float line = static_cast<float>(k * cell);
    ViewPolygon below = polygon;
    Cut(below, axis, line, -1);
    Cut(polygon, axis, line, 1);
    if (!below.empty()) out.push_back(std::move(below));
    if (polygon.empty()) return;
  }
  out.push_back(std::move(polygon));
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
  auto depth = [](auto& v) -> auto& { return v.position.z; };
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

namespace {

// Calls `f` with an accessor of the named coordinate, usable on const and non-const vertices.
template <typename F>
decltype(auto) WithAxis(ViewAxis axis, F&& f) {
  switch (axis) {
    case ViewAxis::X: return f([](auto& v) -> auto& { return v.position.x; });
    case ViewAxis::Y: return f([](auto& v) -> auto& { return v.position.y; });
    case ViewAxis::U: return f([](auto& v) -> auto& { return v.uv.x; });
    case ViewAxis::V: break;
  }
  return f([](auto& v) -> auto& { return v.uv.y; });
}

}  // namespace

void ClipBetween(ViewPolygon& polygon, ViewAxis axis, float lo, float hi) {
  WithAxis(axis, [&](auto measure) {
    Cut(polygon, measure, lo, 1);
    Cut(polygon, measure, hi, -1);
  });
}

std::vector<ViewPolygon> CutAtMultiples(std::vector<ViewPolygon> pieces, ViewAxis axis, float step) {
  // A step that is not a positive number cuts nothing.
  if (!(step > 0)) return pieces;
  std::vector<ViewPolygon> out;
  WithAxis(axis, [&](auto measure) {
    for (ViewPolygon& p : pieces) AppendStrips(std::move(p), measure, step, out);
  });
  return out;
}

}  // namespace engine
