/*
 * Turns the scaling settings and the screen size into one factor for the canvas on the same
 * object. ComputeScaleFactor only calculates; Handle applies the result on enabling and again in
 * each canvas update, so a changed setting or screen size is picked up by the next pass.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize: return scaleFactor;
    case ScaleMode::ConstantPhysicalSize: {
      float unitDpi = 1;
      switch (physicalUnit) {
        case Unit::Centimeters: unitDpi = 2.54f; break;
        case Unit::Millimeters: unitDpi = 25.4f; break;
        case Unit::Inches: unitDpi = 1; break;
        case Unit::Points: unitDpi = 72; break;
        case Unit::Picas: unitDpi = 6; break;
      }
      // unitDpi is the number of units in an inch: 96 DPI in points gives 96 / 72, about 1.33
      // pixels per unit.
      return fallbackScreenDPI / unitDpi;
    }
    case ScaleMode::ScaleWithScreenSize: break;
  }
  if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
  float rw = screen.x / referenceResolution.x, rh = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(rw, rh);
    case ScreenMatchMode::Shrink: return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // In log space, so that doubling one side and halving the other at match 0.5 gives 1.
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float lw = std::log2(rw), lh = std::log2(rh);
  // For an 800 x 600 reference on a 1600 x 600 screen, lw is 1 and lh is 0; match 0.5 gives 2^0.5,
  // about 1.41.
  return std::exp2(lw + (lh - lw) * m);
}

void CanvasScaler::Handle() {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) return;
  if (canvas->renderMode() == RenderMode::WorldSpace) return;
  float f = ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
  // An unchanged factor is skipped because setting it refits the rect; a bad one is held back
  // because the setter would log an error each frame.
  if (f != canvas->scaleFactor() && f > 0 && std::isfinite(f)) canvas->set_scaleFactor(f);
  canvas->referencePixelsPerUnit = referencePixelsPerUnit;
}

void CanvasScaler::OnDisable() {
  // Restores the defaults of a new Canvas, not the values it had before the scaler ran.
  if (Canvas* canvas = GetComponent<Canvas>()) {
    canvas->set_scaleFactor(1);
    canvas->referencePixelsPerUnit = 100;
  }
}

}  // namespace engine
