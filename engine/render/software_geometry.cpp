#include "engine/render/software_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/render/view_geometry.h"

namespace engine {

namespace {

// The texel coordinate times the doubled area stays under this, half the 32-bit range.
constexpr double kBudget = double{1 << 30};
// The renderer's fixed-point units of doubled area in one square pixel.
constexpr double kAreaUnits = 4;
// Screen squares no smaller than this, however wide the texture or wild its coordinates.
constexpr float kSmallestCell = 8;

double DoubledArea(const ViewPolygon& p) {
  double twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector3 &a = p[i].position, &b = p[(i + 1) % p.size()].position;
    twice += double{a.x} * b.y - double{b.x} * a.y;
  }
  return std::abs(twice);
}

// The largest texel coordinate the renderer makes of the polygon's corners (the vertices carry
// texel units here), one more for its rounding.
double TexelReach(const ViewPolygon& p) {
  double reach = 0;
  for (const ViewVertex& v : p) reach = std::max({reach, std::abs(double{v.uv.x}), std::abs(double{v.uv.y})});
  return reach + 1;
}

bool OverBudget(const ViewPolygon& p, double reach) { return kAreaUnits * DoubledArea(p) * reach > kBudget; }

// Texture coordinates in texels of a `width` × `height` texture, and back.
ViewVertex ToView(const SDL_Vertex& v, int width, int height) {
  return {{v.position.x, v.position.y, 0},
          {v.tex_coord.x * static_cast<float>(width), v.tex_coord.y * static_cast<float>(height)},
          {v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f, v.color.a / 255.0f}};
}

// The renderer truncates coordinate × size to a whole texel at each corner: a corner on a texel's
// edge (every cut along the texture) gets the coordinate that truncates to that texel, not one
// below it.
float ToCoordinate(float texel, int size) {
  const float whole = std::round(texel);
  if (whole < 0 || std::abs(texel - whole) > 1e-3f) return texel / static_cast<float>(size);
  float c = whole / static_cast<float>(size);
  for (int i = 0; i < 4 && static_cast<float>(static_cast<int>(c * static_cast<float>(size))) < whole; ++i)
    c = std::nextafter(c, std::numeric_limits<float>::infinity());
  return c;
}

SDL_Vertex ToSdl(const ViewVertex& v, int width, int height) {
  const Color32 c = Color32::From(v.color);
  return {{v.position.x, v.position.y}, {c.r, c.g, c.b, c.a}, {ToCoordinate(v.uv.x, width), ToCoordinate(v.uv.y, height)}};
}

bool Same(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
         a.tex_coord.y == b.tex_coord.y && a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
         a.color.a == b.color.a;
}

// Two triangles sharing an edge whose corners, texture coordinates and colours make a
// parallelogram (a quad of a UI graphic) as the one polygon they draw: cut whole, its pieces have
// no corners on the diagonal, where texel coordinates rarely come out whole.
std::optional<ViewPolygon> AsParallelogram(const SDL_Vertex* t1[3], const SDL_Vertex* t2[3], int width, int height) {
  auto in = [](const SDL_Vertex* v, const SDL_Vertex* const t[3]) {
    return Same(*v, *t[0]) || Same(*v, *t[1]) || Same(*v, *t[2]);
  };
  int lone1 = -1, lone2 = -1, shared = 0;
  for (int i = 0; i < 3; ++i) {
    if (in(t1[i], t2)) ++shared;
    else lone1 = i;
    if (!in(t2[i], t1)) lone2 = i;
  }
  if (shared != 2 || lone1 < 0 || lone2 < 0) return std::nullopt;
  const SDL_Vertex &x = *t1[lone1], &p = *t1[(lone1 + 1) % 3], &q = *t1[(lone1 + 2) % 3], &y = *t2[lone2];
  auto opposite = [](float a, float b, float c, float d, float tolerance) { return std::abs(a + b - c - d) <= tolerance; };
  const bool parallelogram =
      opposite(x.position.x, y.position.x, p.position.x, q.position.x, 1e-3f) &&
      opposite(x.position.y, y.position.y, p.position.y, q.position.y, 1e-3f) &&
      opposite(x.tex_coord.x * width, y.tex_coord.x * width, p.tex_coord.x * width, q.tex_coord.x * width, 1e-3f) &&
      opposite(x.tex_coord.y * height, y.tex_coord.y * height, p.tex_coord.y * height, q.tex_coord.y * height, 1e-3f) &&
      x.color.r + y.color.r == p.color.r + q.color.r && x.color.g + y.color.g == p.color.g + q.color.g &&
      x.color.b + y.color.b == p.color.b + q.color.b && x.color.a + y.color.a == p.color.a + q.color.a;
  if (!parallelogram) return std::nullopt;
  // Walked the way the first triangle winds, the far corner between its two shared ones.
  return ViewPolygon{ToView(x, width, height), ToView(p, width, height), ToView(y, width, height), ToView(q, width, height)};
}

// Pixels per texel along u and v, and square pixels per texel; none when the texture is not
// spread over the polygon in both directions.
struct TexelSize {
  double u = 0, v = 0, area = 0;
};
std::optional<TexelSize> TexelSizeOf(const ViewPolygon& p) {
  const ViewVertex &a = p[0], &b = p[1], &c = p[2];
  const double s1 = b.uv.x - a.uv.x, t1 = b.uv.y - a.uv.y, s2 = c.uv.x - a.uv.x, t2 = c.uv.y - a.uv.y;
  const double det = s1 * t2 - s2 * t1;
  if (!(std::abs(det) > 1e-9)) return std::nullopt;
  const double x1 = b.position.x - a.position.x, y1 = b.position.y - a.position.y;
  const double x2 = c.position.x - a.position.x, y2 = c.position.y - a.position.y;
  // Screen motion per texel along u and along v.
  const double ux = (x1 * t2 - x2 * t1) / det, uy = (y1 * t2 - y2 * t1) / det;
  const double vx = (x2 * s1 - x1 * s2) / det, vy = (y2 * s1 - y1 * s2) / det;
  TexelSize size{std::hypot(ux, uy), std::hypot(vx, vy), std::abs(ux * vy - uy * vx)};
  if (!(size.area > 0) || !std::isfinite(size.area)) return std::nullopt;
  return size;
}

}  // namespace

bool FitSoftwareTexelRange(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, SDL_Texture* texture,
                           const SDL_Rect& visible) {
  int width = 0, height = 0;
  if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return false;
  const auto named = [&](int i) { return i >= 0 && static_cast<size_t>(i) < vertices.size(); };
  if (indices.size() % 3 || !std::all_of(indices.begin(), indices.end(), named)) return false;

  // The batch as polygons in texel units, quads whole, each with the indices it came from.
  struct Shape {
    ViewPolygon polygon;
    size_t first = 0, count = 0;
    bool cut = false;
  };
  std::vector<Shape> shapes;
  double reach = 0;
  for (size_t i = 0; i < indices.size(); i += 3) {
    const SDL_Vertex* t1[3] = {&vertices[indices[i]], &vertices[indices[i + 1]], &vertices[indices[i + 2]]};
    std::optional<ViewPolygon> quad;
    if (i + 5 < indices.size()) {
      const SDL_Vertex* t2[3] = {&vertices[indices[i + 3]], &vertices[indices[i + 4]], &vertices[indices[i + 5]]};
      quad = AsParallelogram(t1, t2, width, height);
    }
    Shape shape{quad ? std::move(*quad)
                     : ViewPolygon{ToView(*t1[0], width, height), ToView(*t1[1], width, height), ToView(*t1[2], width, height)},
                i, quad ? 6u : 3u};
    if (quad) i += 3;
    const double r = TexelReach(shape.polygon);
    shape.cut = OverBudget(shape.polygon, r);
    if (shape.cut) reach = std::max(reach, r);
    shapes.push_back(std::move(shape));
  }
  if (!(reach > 0)) return false;

  // The side of a screen square whose triangles keep within the budget at the widest reach: a
  // triangle inside it has a doubled area of at most the side squared, and the renderer's
  // rounding of corners to whole pixels may grow the side by one.
  const double side = std::max(double{kSmallestCell}, std::floor(std::sqrt(kBudget / (kAreaUnits * reach))) - 1);
  // Whole texels per cell along u and v, one grid for the batch so that polygons sharing an edge
  // are cut at the same points, each cell within half the square's area on the screen. The
  // renderer squeezes each triangle's texel span by one texel, so cells are kept as many texels
  // long on each side as may be, and a side that needs no cut (the few rows of a wide strip) is
  // not cut.
  double cellTexels = std::numeric_limits<double>::infinity(), spanU = 1, spanV = 1;
  for (const Shape& s : shapes) {
    const auto size = TexelSizeOf(s.polygon);
    if (!s.cut || !size) continue;
    cellTexels = std::min(cellTexels, side * side / 2 / size->area);
    auto [u0, u1] = std::minmax_element(s.polygon.begin(), s.polygon.end(), [](auto& a, auto& b) { return a.uv.x < b.uv.x; });
    auto [v0, v1] = std::minmax_element(s.polygon.begin(), s.polygon.end(), [](auto& a, auto& b) { return a.uv.y < b.uv.y; });
    spanU = std::max(spanU, std::ceil(double{u1->uv.x} - u0->uv.x)), spanV = std::max(spanV, std::ceil(double{v1->uv.y} - v0->uv.y));
  }
  double texelsV = std::clamp(std::floor(std::sqrt(cellTexels)), 1.0, spanV);
  double texelsU = std::max(1.0, std::floor(cellTexels / texelsV));
  if (texelsU > spanU) texelsU = spanU, texelsV = std::clamp(std::floor(cellTexels / texelsU), 1.0, spanV);
  const auto stepU = static_cast<float>(texelsU), stepV = static_cast<float>(texelsV);

  const auto left = static_cast<float>(visible.x), right = static_cast<float>(visible.x + visible.w);
  const auto top = static_cast<float>(visible.y), bottom = static_cast<float>(visible.y + visible.h);
  auto clipToVisible = [&](ViewPolygon& p) {
    ClipBetween(p, ViewAxis::X, left, right);
    ClipBetween(p, ViewAxis::Y, top, bottom);
  };
  // What is too large for the texel grid (texels larger than a cell, a texture not spread over the
  // polygon) is clipped to what shows and cut on the screen instead, its corners then between texels.
  auto onScreen = [&](ViewPolygon p, std::vector<ViewPolygon>& out) {
    clipToVisible(p);
    for (ViewPolygon& cell : CutAtMultiples(CutAtMultiples({std::move(p)}, ViewAxis::X, static_cast<float>(side)), ViewAxis::Y,
                                            static_cast<float>(side)))
      out.push_back(std::move(cell));
  };
  // Cut along whole texels, so that the corners' texel coordinates (which the renderer rounds to
  // whole texels) are exact; only the cells around what shows are kept.
  auto alongTexels = [&](ViewPolygon p) {
    std::vector<ViewPolygon> pieces;
    if (!TexelSizeOf(p)) {
      onScreen(std::move(p), pieces);
      return pieces;
    }
    ViewPolygon shown = p;
    clipToVisible(shown);
    if (shown.empty()) return pieces;
    float u0 = shown[0].uv.x, u1 = u0, v0 = shown[0].uv.y, v1 = v0;
    for (const ViewVertex& v : shown)
      u0 = std::min(u0, v.uv.x), u1 = std::max(u1, v.uv.x), v0 = std::min(v0, v.uv.y), v1 = std::max(v1, v.uv.y);
    ClipBetween(p, ViewAxis::U, std::floor(u0 / stepU) * stepU, std::ceil(u1 / stepU) * stepU);
    ClipBetween(p, ViewAxis::V, std::floor(v0 / stepV) * stepV, std::ceil(v1 / stepV) * stepV);
    for (ViewPolygon& piece : CutAtMultiples(CutAtMultiples({std::move(p)}, ViewAxis::U, stepU), ViewAxis::V, stepV)) {
      if (OverBudget(piece, reach)) onScreen(std::move(piece), pieces);
      else pieces.push_back(std::move(piece));
    }
    return pieces;
  };

  std::vector<SDL_Vertex> outVertices;
  std::vector<int> outIndices;
  for (Shape& shape : shapes) {
    if (!shape.cut) {
      // As it came.
      for (size_t k = shape.first; k < shape.first + shape.count; ++k) {
        outIndices.push_back(static_cast<int>(outVertices.size()));
        outVertices.push_back(vertices[indices[k]]);
      }
      continue;
    }
    const std::vector<ViewPolygon> pieces = alongTexels(std::move(shape.polygon));
    std::vector<int> bases;
    size_t most = 0;
    for (const ViewPolygon& piece : pieces) {
      bases.push_back(static_cast<int>(outVertices.size()));
      for (const ViewVertex& v : piece) outVertices.push_back(ToSdl(v, width, height));
      most = std::max(most, piece.size());
    }
    // Each convex piece as a fan of triangles, wound as the polygon was, given in rounds (the
    // first triangle of every piece, then the second...): the renderer draws two triangles in a
    // row that make an upright rectangle as a stretched copy, filtered and rounded otherwise than
    // triangles, and the pieces of a graphic are to look as the graphic whole does.
    for (int k = 1; k + 1 < static_cast<int>(most); ++k)
      for (size_t p = 0; p < pieces.size(); ++p)
        if (k + 1 < static_cast<int>(pieces[p].size())) outIndices.insert(outIndices.end(), {bases[p], bases[p] + k, bases[p] + k + 1});
  }
  vertices = std::move(outVertices);
  indices = std::move(outIndices);
  return true;
}

}  // namespace engine
