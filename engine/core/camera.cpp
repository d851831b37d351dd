/*
 * Keeps the list of enabled cameras and converts points between world, camera, viewport and screen
 * space. A world point goes through ToCamera, CameraToViewport and ViewportToScreenPoint; the way
 * back uses their inverses. Depth travels in z unchanged through all of them, which is what allows
 * the perspective division to be undone. The screen size is asked for on each call, so results
 * follow a new resolution at once.
 */
#include "engine/core/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {
// In the order of enabling, which allCameras and main rely on. Entries can turn null, so readers
// test them first.
std::vector<Ref<Camera>>& Enabled() {
  static std::vector<Ref<Camera>> cams;
  return cams;
}
constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
}  // namespace

void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() {
  auto& cams = Enabled();
  // Sweeps out null entries along with this camera.
  cams.erase(std::remove_if(cams.begin(), cams.end(), [this](const Ref<Camera>& c) { return !c || c.get() == this; }),
             cams.end());
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (auto& c : Enabled())
    if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled()) out.push_back(cam);
  return out;
}

Camera* Camera::main() {
  auto cams = allCameras();
  for (Camera* c : cams)
    if (c->name() == "Main Camera") return c;
  return cams.empty() ? nullptr : cams.front();
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // The viewport rectangle is clipped to the screen, as a renderer would draw it.
  // A value that is not a number counts as the screen's lower edge: such a rectangle is empty.
  const auto unit = [](float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; };
  float x0 = unit(rect.x), y0 = unit(rect.y);
  // Edges are clipped, not the width: x = -0.5 with width 1 gives edges 0 and 0.5, the left half
  // of the screen.
  float x1 = unit(rect.x + rect.width), y1 = unit(rect.y + rect.height);
  return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const {
  Rect r = pixelRect();
  // An empty rectangle gets 1, which avoids dividing by zero.
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector2 Camera::HalfExtent() const {
  float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDeg2Rad);
  return {halfH * aspect(), halfH};
}

Vector3 Camera::ToCamera(Vector3 world) const {
  const Transform* t = transform();
  return t->rotation().Inverse() * (world - t->position());
}

Vector3 Camera::FromCamera(Vector3 local) const {
  const Transform* t = transform();
  return t->position() + t->rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return CameraToViewport(ToCamera(world)); }

Vector3 Camera::CameraToViewport(Vector3 c) const {
  Vector2 half = HalfExtent();
  // Perspective: the view widens with distance; a point at the camera's own depth has no image.
  float scale = orthographic ? 1.0f : c.z;
  // A tiny depth in place of 0 keeps a point on the axis at the centre, where 0 / 0 would give
  // NaN.
  if (scale == 0) scale = 1e-30f;
  // With half.y = 1, a perspective point at y = 2, z = 4 gives ny = 0.5 and viewport y = 0.75.
  // Behind the camera z is negative and the image comes out mirrored, so callers need to check z.
  float nx = c.x / (half.x * scale), ny = c.y / (half.y * scale);
  return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  Vector2 half = HalfExtent();
  // Undoes the mapping above: 0.75 becomes 0.5, and times half.y = 1 and depth 4 it is y = 2
  // again. In perspective, a depth of 0 puts every viewport point at the camera's position.
  float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
  float scale = orthographic ? 1.0f : viewport.z;
  return FromCamera({nx * half.x * scale, ny * half.y * scale, viewport.z});
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect r = pixelRect();
  // An empty rectangle has no inverse; 0 is given instead of a division by zero.
  return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) return Ray(nearPoint, transform()->rotation() * Vector3::Forward());
  // Perspective rays fan out from the camera's position, so nearClipPlane must not be 0: both
  // points would coincide and leave no direction. Orthographic rays all run parallel to forward.
  return Ray(nearPoint, nearPoint - transform()->position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace engine
