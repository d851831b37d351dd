#include "boot/s_view_logo.h"

#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "foundation/app_config.h"

void SViewLogo::OnCloned(const engine::CloneMap& map) {
  objLogo.Remap(map);
  TxtShitingbei.Remap(map);
}

void SViewLogo::Start() {
  if (TxtShitingbei) TxtShitingbei->set_text("");
  StartRoutine(HoldLogo());
}

engine::Routine SViewLogo::HoldLogo() {
  co_await engine::WaitForSeconds{kLogoSeconds};
  engine::Ref<SViewLogo> self(this);
  if (ActionVedioEnding) ActionVedioEnding();
  if (!self) co_return;
  ActionVedioEnding.Clear();
  // At once: the loading view behind is to be seen in this very frame.
  if (engine::GameObject* logo = objLogo.get()) engine::Object::DestroyImmediate(logo);
}

void SViewLogo::UpdateAppConfig() {
  std::string line = AppConfig::ICP_SERIES;
  if (!AppConfig::CODE_SHITINGBEI.empty() && AppConfig::CODE_SHITINGBEI != "0")
    line += "    " + AppConfig::CODE_SHITINGBEI;
  engine::Text* label = TxtShitingbei.get();
  if (!label) return;
  label->set_text(line);
  // The line's parent sizes itself to the text (a fitter or a layout group on it).
  engine::Transform* parent = label->transform()->parent();
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent ? dynamic_cast<engine::RectTransform*>(parent) : nullptr);
}
