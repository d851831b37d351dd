#include "widgets/line_drawer.h"

#include <cmath>
#include <stdexcept>

using engine::Vector2;
using engine::VertexHelper;

namespace {

// Degrees to radians as single-precision arithmetic gives it; the caps' points depend on it to
// the last bit (a turn by 90 degrees leaves a cosine of -4.371139e-8, not 0).
constexpr float kDegToRad = 0.017453292f;

Vector2 Turned(Vector2 v, float degrees) {
  float a = degrees * kDegToRad;
  float c = std::cos(a);
  float s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The unit vector along v; the zero vector for a (nearly) zero one.
Vector2 Normalized(Vector2 v) {
  float m = v.Magnitude();
  return m > 1e-5f ? v / m : Vector2::Zero();
}

}  // namespace

LineDrawer::LineDrawer(float radius, int capPoints) : radio(radius), headPointCount(capPoints) {
  if (!std::isfinite(radius) || radius < 0) throw std::invalid_argument("LineDrawer: the radius must be finite and >= 0");
  if (capPoints < 0 || capPoints > 179)
    throw std::invalid_argument("LineDrawer: the cap point count must lie in 0..179");
}

void LineDrawer::AddPointer(Vector2 point) {
  pointer.push_back(point);
  SetVerticesDirty();
}

void LineDrawer::Clear() { pointer.clear(); }

void LineDrawer::ReDraw() { SetVerticesDirty(); }

Vector2 LineDrawer::RotateVector2(float angle, Vector2 target, Vector2 org) const {
  return org + Turned(target - org, angle);
}

void LineDrawer::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  for (size_t i = 1; i < pointer.size(); ++i) Draw(vh, pointer[i - 1], pointer[i]);
}

void LineDrawer::Draw(VertexHelper& vh, Vector2 start, Vector2 end) {
  const int step = 180 / (headPointCount + 1);
  Vector2 d = end - start;
  Vector2 nr = Normalized(d) * radio;
  Vector2 left = start + Turned(nr, 90);
  Vector2 right = start + Turned(nr, -90);
  AddQuad(vh, left, right, left + d, right + d);

  // The cap behind the start runs from the right corner round to the left one.
  tempPointer.push_back(right);
  if (step <= 179)
    for (int k = 1; k * step < 180; ++k) tempPointer.push_back(start + Turned(nr, -90.0f - static_cast<float>(k * step)));
  tempPointer.push_back(left);
  AddFan(vh, start);

  // The cap beyond the end is its mirror: from the left corner round to the right one.
  tempPointer.push_back(left + d);
  if (step <= 179)
    for (int k = 1; k * step < 180; ++k) tempPointer.push_back(end + Turned(nr, 90.0f - static_cast<float>(k * step)));
  tempPointer.push_back(right + d);
  AddFan(vh, end);
}

void LineDrawer::AddFan(VertexHelper& vh, Vector2 centre) {
  for (size_t j = 1; j < tempPointer.size(); ++j) AddVert(vh, tempPointer[j - 1], tempPointer[j], centre);
  tempPointer.clear();
}

void LineDrawer::AddQuad(VertexHelper& vh, Vector2 a, Vector2 b, Vector2 c, Vector2 d) const {
  int first = vh.currentVertCount();
  for (Vector2 p : {a, b, c, d}) vh.AddVert(CreateEmptyVertex(p));
  vh.AddTriangle(first, first + 1, first + 2);
  vh.AddTriangle(first + 2, first + 3, first + 1);
}

void LineDrawer::AddVert(VertexHelper& vh, Vector2 a, Vector2 b, Vector2 c) const {
  int first = vh.currentVertCount();
  for (Vector2 p : {a, b, c}) vh.AddVert(CreateEmptyVertex(p));
  vh.AddTriangle(first, first + 1, first + 2);
}

engine::UIVertex LineDrawer::CreateEmptyVertex(Vector2 position) {
  engine::UIVertex v;  // normal, tangent and texture coordinates stay zero
  v.position = {position.x, position.y, 0};
  v.color = {0, 255, 0, 255};
  return v;
}
