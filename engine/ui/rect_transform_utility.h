// Conversions between screen points and UI rectangles. `cam` is the camera that shows the canvas:
// null for an overlay canvas, whose world units are screen pixels.
//
//   Vector2 local;
//   if (RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, Input::mousePosition(), nullptr, local)) ...
#pragma once

#include "engine/core/camera.h"
#include "engine/core/geometry.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;

class RectTransformUtility {
 public:
  // The ray from the screen point into the scene: through the camera, or (no camera) straight
  // along +z from 100 units in front of the screen plane.
  static Ray ScreenPointToRay(const Camera* cam, Vector2 screenPoint);
  // Where the ray meets the rectangle's plane, in world or in the rectangle's local units. False
  // (and the point unchanged) when it does not meet the plane in front of its origin.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                 Vector3& worldPoint);
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                 Vector2& localPoint);
  // The screen point falls inside the rectangle (edges included).
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* cam = nullptr);
  static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
};

}  // namespace engine
