// Layout rebuilds. A layout pass over a root rectangle runs, in this order:
//   1. horizontal input: every layout element computes its widths, children before parents;
//   2. horizontal control: self controllers (content-size fitters), then the other controllers
//      (layout groups) set widths and x positions, parents before children;
//   3. and 4. the same for the vertical axis.
// A subtree whose root has no layout element or group is not entered in steps 1 and 3, and one
// whose root has no controller is not entered in steps 2 and 4.
//
//   LayoutRebuilder::ForceRebuildLayoutImmediate(label->rectTransform());  // now, not at frame end
//   LayoutRebuilder::MarkLayoutForRebuild(rect);                          // before the next draw
#pragma once

namespace engine {

class RectTransform;

class LayoutRebuilder {
 public:
  // Runs a layout pass over `layoutRoot` at once (null: nothing happens).
  static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
  // Marks for the next update the outermost rectangle whose layout depends on `rect`: the highest
  // ancestor reached through parents that each carry an enabled layout group, or `rect` itself
  // when it has a controller; nothing when neither.
  static void MarkLayoutForRebuild(RectTransform* rect);

 private:
  static void Rebuild(RectTransform* root);
};

}  // namespace engine
