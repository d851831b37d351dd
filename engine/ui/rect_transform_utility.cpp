/*
 * Converts between screen points and points on a rectangle's plane. The containment test builds on
 * the local conversion, which builds on the world conversion and its ray, so a ray that misses the
 * plane makes all three return false.
 */
#include "engine/ui/rect_transform_utility.h"

#include "engine/ui/rect_transform.h"

namespace engine {

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 p) {
  if (cam) return cam->ScreenPointToRay({p.x, p.y, 0});
  return Ray({p.x, p.y, -100}, Vector3::Forward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector3& worldPoint) {
  if (!rect || !rect->alive()) return false;
  Ray ray = ScreenPointToRay(cam, screenPoint);
  // The plane passes through the pivot and faces the rectangle's local -z. For an unrotated
  // overlay rectangle at z = 0, the ray from z = -100 enters at 100 and keeps the screen point's x
  // and y.
  Plane plane(rect->rotation() * Vector3{0, 0, -1}, rect->position());
  float enter = 0;
  if (!plane.Raycast(ray, enter)) return false;
  worldPoint = ray.GetPoint(enter);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
  Vector3 local = rect->InverseTransformPoint(world);
  localPoint = {local.x, local.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* cam) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
  Rect r = rect->rect();
  // Compared in the rectangle's own units, so rotation and scale are already accounted for.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 worldPoint) {
  if (!cam) return {worldPoint.x, worldPoint.y};
  Vector3 s = cam->WorldToScreenPoint(worldPoint);
  // The depth is dropped; callers get only the position on the screen.
  return {s.x, s.y};
}

}  // namespace engine
