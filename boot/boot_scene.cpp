/*
 * Builds the object tree of the boot scene in code. The launcher object comes first, with the logo
 * canvas as its child; the logo view is filled in under that canvas, and the Launcher component is
 * added once both stand. The event system, the camera and two bare named objects follow as
 * separate roots.
 */
#include "boot/boot_scene.h"

#include "boot/boot_templates.h"
#include "boot/launcher.h"
#include "boot/s_view_logo.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/input_system_ui_input_module.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/standalone_input_module.h"
#include "engine/ui/text.h"

using engine::GameObject;

namespace {

// The logo picture over the whole screen, with the registration line near the bottom in a row that
// sizes itself to the line.
void BuildLogoView(engine::Transform* uiLogo) {
  // The registration row is made after the logo and as its sibling, so it is drawn over the
  // full-screen white panel.
  GameObject* root = boot_ui::Stretched("LogoView", uiLogo);
  GameObject* logo = boot_ui::Stretched("Logo", root->transform());
  boot_ui::Panel(logo, engine::Color::White());
  GameObject* title = boot_ui::Node("Title", logo->transform(), {0, 60}, {1200, 200});
  boot_ui::Label(title, "QUORVELLA", 120, engine::TextAnchor::MiddleCenter, engine::Color{0.12f, 0.16f, 0.30f, 1});
  GameObject* row = boot_ui::Node("Registration", root->transform(), {0, -480}, {10, 40});
  // The group takes its width from the line's text and the fitter applies that width to the row,
  // so the 10 units given at creation are just a start.
  row->AddComponent<engine::HorizontalLayoutGroup>()->set_childControlWidth(true);
  row->AddComponent<engine::ContentSizeFitter>()->set_horizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  GameObject* line = boot_ui::Node("Line", row->transform(), {}, {10, 40});
  engine::Text* text = boot_ui::Label(line, "", 24, engine::TextAnchor::MiddleCenter, engine::Color{0.3f, 0.3f, 0.3f, 1});
  text->set_horizontalOverflow(engine::HorizontalWrapMode::Overflow);
  auto* view = root->AddComponent<SViewLogo>();
  // The references are set after AddComponent has returned, so the view cannot count on them in
  // anything that runs during the call.
  view->objLogo = logo;
  view->TxtShitingbei = text;
}

}  // namespace

void BuildBootScene() {
  GameObject* launcher = GameObject::Create("Launcher");
  // The child's name comes from the Launcher's own constant, which keeps the scene and the
  // component on one spelling.
  GameObject* uiLogo = GameObject::CreateWith<engine::RectTransform>(Launcher::kLogoChild, launcher->transform());
  uiLogo->AddComponent<engine::Canvas>();
  auto* scaler = uiLogo->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // Positions and sizes under this canvas are in units of this reference, so 1920 units span the
  // width at 1920 x 1080.
  scaler->referenceResolution = {1920, 1080};
  BuildLogoView(uiLogo->transform());
  launcher->AddComponent<Launcher>();

  GameObject* events = GameObject::Create("EventSystem");
  events->AddComponent<engine::EventSystem>();
  events->AddComponent<engine::InputSystemUIInputModule>();
  events->AddComponent<engine::StandaloneInputModule>();

  GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
  GameObject::Create("GM");
  GameObject::Create("Log");
}
