/*
 * Collects the layout roots and graphics marked as changed and rebuilds them together in a late
 * frame service. A pass refits the root canvases, then runs layouts, then meshes, in that order
 * because layout depends on the canvas size and meshes on the final rects. The marking calls and
 * the pass share one static registry.
 */
#include "engine/ui/canvas_update_registry.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/guarded_call.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
struct Registry {
  std::vector<Ref<RectTransform>> layout;
  std::vector<Ref<Graphic>> graphics;
  std::unordered_set<int> graphicIds;  // instance ids of the marked graphics, each marked once
  bool rebuildingLayout = false;
  bool rebuildingGraphics = false;
  // 0 until the service is first scheduled.
  Engine::ServiceId service = 0;
};
Registry& R() {
  static Registry r;
  return r;
}

// Counts the transform itself, so a top-level one gives 1. An emptied reference gives 0, sorts
// first and is skipped by the rebuild loop.
int Depth(const Transform* t) {
  int d = 0;
  for (; t; t = t->parent()) ++d;
  return d;
}

void UpdateCanvases() {
  for (Canvas* c : Canvas::allCanvases()) {
    if (!c->isRootCanvas()) continue;
    // Held as a Ref so that it can be tested again after the scalers have run.
    Ref<Canvas> keep(c);
    GuardedCall("canvas update", [&] {
      for (auto* s : c->gameObject()->GetComponents<CanvasScaler>())
        if (s->isActiveAndEnabled()) s->Handle();
      if (keep) keep->UpdateRootRect();
    });
  }
}

void RebuildLayouts() {
  Registry& r = R();
  auto roots = std::exchange(r.layout, {});
  // Outermost first, so that an inner root is placed inside its parent's final size.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Ref<RectTransform>& a, const Ref<RectTransform>& b) { return Depth(a.get()) < Depth(b.get()); });
  // While this is set, new layout requests are dropped, so a rebuild that marks its own root does
  // not queue it again for every frame. Graphics can still be marked and are rebuilt later in this
  // same pass.
  r.rebuildingLayout = true;
  for (auto& root : roots) {
    RectTransform* rt = root.get();
    if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
    GuardedCall("layout rebuild of " + rt->name(), [&] { LayoutRebuilder::ForceRebuildLayoutImmediate(rt); });
  }
  r.rebuildingLayout = false;
}

void RebuildGraphics() {
  Registry& r = R();
  // Queue and ids are emptied together before the loop. A graphic marked again by its own Rebuild
  // therefore waits for the next pass, and the vector being walked does not grow.
  auto graphics = std::exchange(r.graphics, {});
  r.graphicIds.clear();
  r.rebuildingGraphics = true;
  for (auto& g : graphics)
    if (Graphic* gr = g.get()) GuardedCall("mesh rebuild of " + gr->name(), [&] { gr->Rebuild(); });
  r.rebuildingGraphics = false;
}
}  // namespace

void CanvasUpdateRegistry::EnsureScheduled() {
  Registry& r = R();
  // The engine forgets its services when reset between tests; schedule again when needed.
  if (r.service && Engine::HasFrameService(r.service)) return;
  // What was marked before a reset belongs to objects that are gone.
  r.layout.clear();
  r.graphics.clear();
  r.graphicIds.clear();
  r.service = Engine::AddLateFrameService([] { PerformUpdate(); });
}

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(RectTransform* layoutRoot) {
  Registry& r = R();
  if (!layoutRoot || r.rebuildingLayout) return;
  EnsureScheduled();
  for (auto& e : r.layout)
    if (e.get() == layoutRoot) return;
  r.layout.emplace_back(layoutRoot);
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(Graphic* graphic) {
  Registry& r = R();
  if (!graphic) return;
  EnsureScheduled();
  // The insert fails for an id already waiting, so ten marks between two passes cost one rebuild.
  if (!r.graphicIds.insert(graphic->GetInstanceID()).second) return;
  r.graphics.emplace_back(graphic);
}

bool CanvasUpdateRegistry::IsRebuildingLayout() { return R().rebuildingLayout; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return R().rebuildingGraphics; }
// Raises the same flag from outside the pass; layout registrations are ignored until it is
// lowered.
void CanvasUpdateRegistry::SetRebuildingLayout(bool on) { R().rebuildingLayout = on; }

// Canvas::ForceUpdateCanvases runs this as well. Each pass takes what is queued, so the late
// service afterwards rebuilds only what has been marked since.
void CanvasUpdateRegistry::PerformUpdate() {
  EnsureScheduled();  // root canvases follow the screen every frame, marked or not
  UpdateCanvases();
  RebuildLayouts();
  RebuildGraphics();
}

}  // namespace engine
