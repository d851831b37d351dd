// Canvases: the root of a UI tree. A root canvas in screen space drives its own rect transform so
// that it covers the screen: its size is the screen's size divided by the scale factor and its
// scale is the scale factor, so children laid out in canvas units fill the screen whatever its
// size. In overlay mode it sits at the screen's centre in pixel coordinates (world units are
// pixels); in camera mode it stands `planeDistance` in front of `worldCamera`, scaled so that one
// canvas unit is `scaleFactor` pixels (without a camera it behaves as an overlay). A world-space
// canvas is placed like any object. A canvas scaler on the same object sets the scale factor.
#pragma once

#include <vector>

#include "engine/core/camera.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

// The values match the game logic's numbering.
enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public UIBehaviour {
 public:
  RenderMode renderMode() const { return renderMode_; }
  void set_renderMode(RenderMode mode);
  float scaleFactor() const { return scaleFactor_; }
  // Values that are not positive and finite are refused with an error line.
  void set_scaleFactor(float f);
  float referencePixelsPerUnit = 100;
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  int sortingOrder = 0;
  bool overrideSorting = false;
  bool pixelPerfect = false;

  // No enabled canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Runs the UI's rebuild now (layout and meshes), as it runs before drawing.
  static void ForceUpdateCanvases();
  // Every enabled canvas, in the order enabled.
  static std::vector<Canvas*> allCanvases();

  // Places a root screen-space canvas over the screen (the rebuild calls it each frame).
  void UpdateRootRect();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override { UpdateRootRect(); }

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  float scaleFactor_ = 1;
};

}  // namespace engine
