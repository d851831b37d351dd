// The UI's rebuild before drawing. Components that changed mark themselves (a layout root for
// rebuild, a graphic for a new mesh); once per frame, after the late calls, the engine runs
// PerformUpdate, whose order is:
//   1. root canvases follow the screen (their scalers first, then their rectangles);
//   2. marked layout roots rebuild, outermost first; marks made during this step are dropped,
//      since the running pass already covers its subtree;
//   3. marked graphics rebuild their meshes, each once; a graphic marked while this step runs is
//      rebuilt in the next update.
// The renderer may call PerformUpdate itself right before it draws; a second call in one frame
// finds nothing marked and costs little. Main thread only.
#pragma once

namespace engine {

class Graphic;
class RectTransform;

class CanvasUpdateRegistry {
 public:
  static void RegisterCanvasElementForLayoutRebuild(RectTransform* layoutRoot);
  static void RegisterCanvasElementForGraphicRebuild(Graphic* graphic);
  static bool IsRebuildingLayout();
  static bool IsRebuildingGraphics();
  static void PerformUpdate();
  // Makes sure the engine runs PerformUpdate each frame (a canvas asks when enabled).
  static void EnsureScheduled();

 private:
  friend class LayoutRebuilder;  // marks its immediate passes as layout rebuilds
  static void SetRebuildingLayout(bool on);
};

}  // namespace engine
