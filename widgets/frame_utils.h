// Measures the frame rate and shows it in a label as "FPS: 60": frames and unscaled seconds are
// counted each frame, and about once a second the rate is worked out and the counts start again.
// The counts are shared by every FrameUtils, so with two of them each frame counts twice.
//
//   go->AddComponent<FrameUtils>()->Txt = label;    // or no label: the rate is still measured
//   int fps = FrameUtils::GetFrameRate();
//
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/text.h"

class FrameUtils : public engine::Component {
 public:
  FrameUtils();
  FrameUtils(const FrameUtils&) = default;

  engine::Ref<engine::Text> Txt;

  // The last measured frames per second (0 before the first second has passed).
  static int GetFrameRate() { return FrameRate; }

 protected:
  void Update() override;
  void OnCloned(const engine::CloneMap& map) override { Txt.Remap(map); }

 private:
  // Puts the shared counts back to zero when tests reset the engine.
  static void WatchForReset();

  static int FrameCount;
  static float DeltaTime;
  static int FrameRate;
};
