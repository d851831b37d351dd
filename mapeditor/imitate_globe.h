// The map editor's configuration component: the song being mapped. The editor screen, the preview
// and the waveform all read the song from here.
//
//   auto* config = go->AddComponent<ImitateGlobe>();
//   config->clipMusic = engine::AudioClip::Load("song.wav");
#pragma once

#include <memory>

#include "engine/assets/audio_clip.h"
#include "engine/core/component.h"

class ImitateGlobe : public engine::Component {
 public:
  // One or two players; set with the scene, not read by the editor.
  enum class Mode { Single = 0, Double = 1 };

  std::shared_ptr<engine::AudioClip> clipMusic;
  Mode mode = Mode::Single;

 protected:
  bool IsDriven() const override { return false; }
};
