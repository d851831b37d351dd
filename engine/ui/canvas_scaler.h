// Sets the scale factor of the root canvas on its object so that a layout made for one screen
// size fits others:
//   ConstantPixelSize      scaleFactor as given
//   ScaleWithScreenSize    from referenceResolution: with MatchWidthOrHeight, the scale is
//                          interpolated in log space between the width ratio (match 0) and the
//                          height ratio (match 1); Expand takes the smaller ratio (all of the
//                          reference fits), Shrink the larger (the reference fills the screen)
//   ConstantPhysicalSize   screen DPI over the unit's DPI; the desktop knows no DPI, so
//                          fallbackScreenDPI stands in
// It applies when enabled and each frame before layout; disabling puts the scale factor back to 1.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class CanvasScaler : public UIBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
  enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  float referencePixelsPerUnit = 100;
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0 width, 1 height; clamped to 0..1
  Unit physicalUnit = Unit::Points;
  float fallbackScreenDPI = 96;
  float defaultSpriteDPI = 96;

  // The scale factor the settings give for a screen of this size (1 for a bad reference).
  float ComputeScaleFactor(Vector2 screenSize) const;
  // Applies the settings to the canvas (a root canvas only).
  void Handle();

 protected:
  void OnEnable() override { Handle(); }
  void OnDisable() override;
};

}  // namespace engine
