/*
 * Chooses the scaler match from the screen's shape and writes it to the canvas above a boot view.
 */
#include "boot/s_view_match.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_scaler.h"

float BootScreenMatch(int width, int height) {
  // Integer division drops the fraction: 1920 x 1080 gives 1 and match 0, 2400 x 1080 gives 2 and
  // match 1.
  const int ratio = height == 0 ? 0 : width / height;
  return ratio < 2 ? 0.0f : 1.0f;
}

void MatchParentCanvasToScreen(const engine::Component& view) {
  engine::Transform* parent = view.transform()->parent();
  if (!parent) return;
  if (auto* scaler = parent->gameObject()->GetComponent<engine::CanvasScaler>())
    scaler->matchWidthOrHeight = BootScreenMatch(engine::Screen::width(), engine::Screen::height());
}
