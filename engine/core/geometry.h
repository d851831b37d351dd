// Rays and planes, for picking: a screen point becomes a ray through a camera, and the ray meets the
// plane of a UI rectangle.
#pragma once

#include <cmath>

#include "engine/core/math.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length (zero only for a zero input)
  Ray() = default;
  Ray(Vector3 o, Vector3 d) : origin(o), direction(Normalized(d)) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }

  static Vector3 Normalized(Vector3 v) {
    float m = v.Magnitude();
    return m > 1e-12f ? v / m : Vector3{};
  }
};

// The points p with Dot(normal, p) + distance == 0.
struct Plane {
  Vector3 normal;
  float distance = 0;
  Plane() = default;
  Plane(Vector3 inNormal, Vector3 inPoint) : normal(Ray::Normalized(inNormal)), distance(-Vector3::Dot(normal, inPoint)) {}

  // Where the ray meets the plane, as a distance along the ray. False when the ray runs parallel
  // to the plane or meets it behind its origin.
  bool Raycast(const Ray& ray, float& enter) const {
    float denom = Vector3::Dot(ray.direction, normal);
    float num = -Vector3::Dot(ray.origin, normal) - distance;
    if (std::fabs(denom) < 1e-6f) {
      enter = 0;
      return false;
    }
    enter = num / denom;
    return enter > 0;
  }
};

}  // namespace engine
