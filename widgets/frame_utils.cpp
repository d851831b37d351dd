/*
 * Measures the frame rate in static counters shared by all meters, over spans of just over one
 * second of unscaled time.
 */
#include "widgets/frame_utils.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/time.h"

int FrameUtils::FrameCount = 0;
float FrameUtils::DeltaTime = 0;
int FrameUtils::FrameRate = 0;

FrameUtils::FrameUtils() { WatchForReset(); }

void FrameUtils::WatchForReset() {
  // Widgets stand on the foundation, which stands on the engine: two layers up.
  engine::Engine::AddTestReset(2, "FrameUtils", [] {
    FrameCount = 0;
    DeltaTime = 0;
    FrameRate = 0;
  });
}

void FrameUtils::Update() {
  ++FrameCount;
  DeltaTime += engine::Time::unscaledDeltaTime();
  if (DeltaTime <= 1) return;
  // The divisor is past 1 here, so never zero: 45 frames in 1.5 seconds give 30.
  FrameRate = static_cast<int>(static_cast<float>(FrameCount) / DeltaTime);
  FrameCount = 0;
  DeltaTime = 0;
  if (engine::Text* label = Txt.get()) label->set_text("FPS: " + std::to_string(FrameRate));
}
