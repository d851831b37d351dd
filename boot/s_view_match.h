// The boot screens' fit to wide screens: the canvas scaler on a screen's parent matches the width
// (0) on screens narrower than 2:1 and the height (1) on wider ones, the ratio taken in whole
// numbers (2560 x 1080 counts as 2; a height of 0 as 0).
#pragma once

namespace engine {
class Component;
}

// The match for a screen of this size.
float BootScreenMatch(int width, int height);
// Sets the match of the canvas scaler on the parent object of `view`, for the current screen;
// nothing when the parent carries no canvas scaler.
void MatchParentCanvasToScreen(const engine::Component& view);
