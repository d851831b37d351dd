/*
 * Keeps the list of enabled canvases and fits root screen-space ones to the screen. Enabling a
 * canvas lists it and makes sure the registry's frame service is scheduled; that service walks the
 * list and refits the roots. The setters and a parent change refit too, so their effect does not
 * wait for the next pass.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/console.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
std::vector<Ref<Canvas>>& Enabled() {
  static std::vector<Ref<Canvas>> list;
  return list;
}
constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
}  // namespace

void Canvas::OnEnable() {
  Enabled().push_back(this);
  CanvasUpdateRegistry::EnsureScheduled();
  UpdateRootRect();
}

void Canvas::OnDisable() {
  auto& list = Enabled();
  // Also sweeps out references that have become empty.
  list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; }),
             list.end());
}

std::vector<Canvas*> Canvas::allCanvases() {
  // A separate vector, so enabling or disabling a canvas does not invalidate a caller's loop.
  std::vector<Canvas*> out;
  for (auto& c : Enabled())
    if (Canvas* cv = c.get(); cv && cv->isActiveAndEnabled()) out.push_back(cv);
  return out;
}

void Canvas::set_renderMode(RenderMode mode) {
  renderMode_ = mode;
  UpdateRootRect();
}

void Canvas::set_scaleFactor(float f) {
  // Written as !(f > 0) so that NaN is refused too; UpdateRootRect divides by this value.
  if (!(f > 0) || !std::isfinite(f)) {
    Debug::LogError("Canvas scale factor must be positive, not " + std::to_string(f));
    return;
  }
  scaleFactor_ = f;
  UpdateRootRect();
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
    for (auto* c : t->gameObject()->GetComponents<Canvas>())
      if (c->isActiveAndEnabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  // The walk does not stop at the first match, so the outermost enabled canvas wins; with none
  // above, the canvas is its own root.
  for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
    for (auto* c : t->gameObject()->GetComponents<Canvas>())
      if (c->isActiveAndEnabled()) root = c;
  return root;
}

void Canvas::ForceUpdateCanvases() { CanvasUpdateRegistry::PerformUpdate(); }

void Canvas::UpdateRootRect() {
  if (!isActiveAndEnabled() || renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  rt->set_anchorMin({0, 0});
  rt->set_anchorMax({0, 0});
  rt->set_pivot({0.5f, 0.5f});
  // A 1920 x 1080 screen at factor 1.5 gives 1280 x 720 units, which the overlay scale of 1.5
  // below brings back to the full screen.
  rt->set_sizeDelta({w / scaleFactor_, h / scaleFactor_});
  Camera* cam = worldCamera.get();
  if (renderMode_ == RenderMode::ScreenSpaceCamera && cam) {
    // One canvas unit = scaleFactor pixels at planeDistance in front of the camera.
    float pixelH = static_cast<float>(std::max(1, cam->pixelHeight()));
    float worldH = cam->orthographic ? 2 * cam->orthographicSize
                                     : 2 * planeDistance * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
    // World height in view divided by pixels is the size of one pixel. With orthographic size 5,
    // 1000 pixels and factor 2: 10 / 1000 * 2 = 0.02 world units per canvas unit.
    float s = worldH / pixelH * scaleFactor_;
    Transform* ct = cam->transform();
    rt->set_rotation(ct->rotation());
    rt->set_position(ct->position() + ct->rotation() * Vector3{0, 0, planeDistance});
    rt->set_localScale({s, s, s});
    return;
  }
  rt->set_rotation(Quaternion::Identity());
  rt->set_position({w * 0.5f, h * 0.5f, 0});
  rt->set_localScale({scaleFactor_, scaleFactor_, scaleFactor_});
}

}  // namespace engine
