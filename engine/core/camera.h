// Cameras: what is cleared before a camera draws, its projection (orthographic or perspective), the
// part of the screen it draws into, and the conversions between world points, viewport points
// (0..1 over the camera's part of the screen) and screen pixels (origin at the bottom-left).
// A camera looks along its transform's forward (+z) with +y up; its transform's scale is ignored.
//
//   Camera* cam = go->AddComponent<Camera>();
//   cam->orthographic = true;
//   Vector3 s = cam->WorldToScreenPoint(p);   // s.z: distance in front of the camera
//   Vector3 back = cam->ScreenToWorldPoint(s); // == p
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/geometry.h"
#include "engine/core/math.h"

namespace engine {

// The values match the game logic's numbering.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
 public:
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units
  float fieldOfView = 60;      // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;                // cameras draw in increasing depth
  Rect rect{0, 0, 1, 1};          // the part of the screen, in viewport units
  int cullingMask = -1;

  // The enabled camera on an active object named "Main Camera", else the first enabled camera;
  // null when there is none.
  static Camera* main();
  // Every enabled camera on an active object, in the order they were enabled.
  static std::vector<Camera*> allCameras();

  // The camera's part of the screen in pixels.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // Camera space: the point relative to the camera, x right, y up, z forward (its distance in
  // front of the camera), as the renderer clips geometry before projecting it.
  Vector3 WorldToCameraPoint(Vector3 world) const { return ToCamera(world); }
  Vector3 CameraToScreenPoint(Vector3 local) const { return ViewportToScreenPoint(CameraToViewport(local)); }
  // From the near plane through the screen point, away from the camera.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Half the view's size at one unit in front of the camera (perspective) or in world units
  // (orthographic).
  Vector2 HalfExtent() const;
  // World to camera space (rotation and position only) and back.
  Vector3 ToCamera(Vector3 world) const;
  Vector3 FromCamera(Vector3 local) const;
  Vector3 CameraToViewport(Vector3 local) const;
};

}  // namespace engine
