#include "engine/core/math.h"

namespace engine {

namespace {
constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
constexpr float kRad2Deg = 180.0f / 3.14159265358979f;

// Inlined where matrices are built: three calls returning vectors through memory cost a TRS four
// times what its arithmetic does.
inline Vector3 Rotate(const Quaternion& q, Vector3 v) {
  Vector3 u{q.x, q.y, q.z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}
}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  float len = axis.Magnitude();
  if (len == 0) return Identity();
  axis = axis / len;
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // Z first, then X, then Y: q = qy * qx * qz.
  return AngleAxis(ey, Vector3::Up()) * AngleAxis(ex, Vector3::Right()) * AngleAxis(ez, Vector3::Forward());
}

Vector3 Quaternion::operator*(Vector3 v) const { return Rotate(*this, v); }

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler(): rotation matrix R = Ry * Rx * Rz.
  float r12 = 2 * (y * z - w * x);  // -sin(x)
  float sx = std::clamp(-r12, -1.0f, 1.0f);
  float ax = std::asin(sx);
  float ay, az;
  if (std::fabs(sx) < 0.9999f) {
    ay = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
    az = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
  } else {
    ay = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
    az = 0;
  }
  auto wrap = [](float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0;
    return d;
  };
  return {wrap(ax * kRad2Deg), wrap(ay * kRad2Deg), wrap(az * kRad2Deg)};
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  Matrix4x4 out;
  Vector3 cx = Rotate(r, {s.x, 0, 0});
  Vector3 cy = Rotate(r, {0, s.y, 0});
  Vector3 cz = Rotate(r, {0, 0, s.z});
  float v[16] = {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, t.x, t.y, t.z, 1};
  std::copy(v, v + 16, out.m);
  return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += at(r, k) * o.at(k, c);
      out.at(r, c) = sum;
    }
  return out;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::InverseAffine() const {
  // Inverse of the upper 3x3 by cofactors, then the translation.
  float a = at(0, 0), b = at(0, 1), c = at(0, 2);
  float d = at(1, 0), e = at(1, 1), f = at(1, 2);
  float g = at(2, 0), h = at(2, 1), i = at(2, 2);
  float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  Matrix4x4 out;
  if (det == 0) return out;
  float inv = 1.0f / det;
  out.at(0, 0) = (e * i - f * h) * inv;
  out.at(0, 1) = (c * h - b * i) * inv;
  out.at(0, 2) = (b * f - c * e) * inv;
  out.at(1, 0) = (f * g - d * i) * inv;
  out.at(1, 1) = (a * i - c * g) * inv;
  out.at(1, 2) = (c * d - a * f) * inv;
  out.at(2, 0) = (d * h - e * g) * inv;
  out.at(2, 1) = (b * g - a * h) * inv;
  out.at(2, 2) = (a * e - b * d) * inv;
  Vector3 t{at(0, 3), at(1, 3), at(2, 3)};
  Vector3 nt = out.MultiplyVector(t);
  out.at(0, 3) = -nt.x;
  out.at(1, 3) = -nt.y;
  out.at(2, 3) = -nt.z;
  return out;
}

}  // namespace engine
