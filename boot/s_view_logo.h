// The first screen of start-up: the logo, held for 4.1 s, with the maker's registration line. It
// sits in the boot scene under "Launcher/UI_LOGO"; when the time is up it runs ActionVedioEnding
// (the launcher's handlers) once and removes the logo picture, uncovering the loading view behind.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/multicast.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"

class SViewLogo : public engine::Component {
 public:
  static constexpr float kLogoSeconds = 4.1f;

  // The logo picture.
  engine::Ref<engine::GameObject> objLogo;
  // The registration line.
  engine::Ref<engine::Text> TxtShitingbei;
  // Run once when the logo time is up.
  engine::Multicast<void()> ActionVedioEnding;

  // Writes the registration line from the configuration.
  void UpdateAppConfig();

 protected:
  void Start() override;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  engine::Routine HoldLogo();
};
