/*
 * Tests a canvas's graphics against a pointer position and appends a hit for those that are
 * raycast targets, contain the point and are not masked there. Enabled raycasters sit in one
 * shared list, which EventSystem::RaycastAll walks. Hits are appended in draw order, the lowest
 * first, and carry the depth and sorting order that RaycastAll sorts by.
 */
#include "engine/ui/graphic_raycaster.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

namespace {
std::vector<GraphicRaycaster*>& Raycasters() {
  static std::vector<GraphicRaycaster*> list;
  return list;
}

// The graphics of the canvas in draw order (depth first, parents before children).
void CollectInDrawOrder(Transform* t, Canvas* canvas, std::vector<Graphic*>& out) {
  GameObject* go = t->gameObject();
  // An inactive object ends the walk for its whole subtree.
  if (!go->activeInHierarchy()) return;
  for (auto* g : go->GetComponents<Graphic>())
    if (g->isActiveAndEnabled() && g->canvas() == canvas) out.push_back(g);
  // Objects under an enabled nested canvas are walked too, but their graphics find that canvas
  // first and are left out.
  for (int i = 0; i < t->childCount(); ++i) CollectInDrawOrder(t->GetChild(i), canvas, out);
}
}  // namespace

const std::vector<GraphicRaycaster*>& GraphicRaycaster::allRaycasters() { return Raycasters(); }

void GraphicRaycaster::OnEnable() { Raycasters().push_back(this); }

void GraphicRaycaster::OnDisable() {
  auto& r = Raycasters();
  // The list holds plain pointers, so a disabled raycaster has to leave it.
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

const Camera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  if (!c || c->renderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (Camera* cam = c->worldCamera.get()) return cam;
  // A world-space canvas without its own camera falls back to the main one; a camera-space canvas
  // gets null.
  return c->renderMode() == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
  Canvas* c = canvas();
  return c ? c->sortingOrder : 0;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled()) return;
  const Camera* cam = eventCamera();
  std::vector<Graphic*> graphics;
  CollectInDrawOrder(transform(), c, graphics);
  for (size_t i = 0; i < graphics.size(); ++i) {
    Graphic* g = graphics[i];
    RectTransform* rt = g->rectTransform();
    if (!g->raycastTarget || !rt) continue;
    if (!RectTransformUtility::RectangleContainsScreenPoint(rt, eventData.position, cam)) continue;
    // What a mask hides takes no hits.
    if (!RectMask2D::PassesMasks(rt, eventData.position, cam)) continue;
    RaycastResult hit;
    hit.gameObject = g->gameObject();
    hit.module = const_cast<GraphicRaycaster*>(this);
    // The place among all collected graphics, hit or not: with hits on the first and third, the
    // depths are 0 and 2.
    hit.depth = static_cast<int>(i);
    hit.sortingOrder = c->sortingOrder;
    hit.screenPosition = eventData.position;
    Vector3 world;
    if (RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, eventData.position, cam, world)) {
      hit.worldPosition = world;
      if (cam) hit.distance = Vector3::Distance(cam->transform()->position(), world);
    }
    results.push_back(hit);
  }
}

}  // namespace engine
