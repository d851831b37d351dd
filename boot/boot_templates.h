// The boot screens' built-in templates, and the small builder they are made with. Each template is
// a full-screen rectangle laid out in units of a 1920 x 1080 canvas (the boot canvas "UI_LOGO"
// scales with the screen from that reference), holding its view component and the children the
// view looks up by path:
//   "UI/ViewLoadingWembra"      SViewLoadingCoreWembra: loadingbg, loadingbg/loading,
//                               loadingbg/loading/loading_front, loadingbg/loading/marker, TextTips
//   "UI/ViewSecondConfirmCore"  SViewSecondConfirmCore: BgBase/Title, txt_tips, btn_sure,
//                               btn_sure/Content/Text, btn_cancel, btn_cancel/Content/Text
//   "UI/ViewVersionUpdate"      SViewUpdate: low, low/btn_quit2, update, update/btn_quit, update/btn_go
//   "UI/PrivacyProtocolView"    ViewPrivacyProtocol: the base page, the text page with its four
//                               texts, the refusal confirmation and the tip page
//
//   RegisterBootTemplates();   // once at start-up, before the launcher instantiates a screen
//   engine::Instantiate(engine::Resources::Load("UI/ViewLoadingWembra"), uiLogo->transform());
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_anchor.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

// Registers the four templates with the built-in resources.
void RegisterBootTemplates();

namespace boot_ui {

// A UI object under `parent` (null: a root), centred on its anchor point at `pos` with `size`.
engine::GameObject* Node(const std::string& name, engine::Transform* parent, engine::Vector2 pos = {},
                         engine::Vector2 size = {100, 100});
// A UI object stretched over its parent's rectangle.
engine::GameObject* Stretched(const std::string& name, engine::Transform* parent);
engine::RectTransform* RectOf(engine::GameObject* go);
// A plain coloured rectangle (an image without a sprite).
engine::Image* Panel(engine::GameObject* go, engine::Color color);
// A label stretched over its object, in the default font.
engine::Text* Label(engine::GameObject* go, const std::string& text, int fontSize,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                    engine::Color color = engine::Color::White());
// A button with a coloured background and a child "Content/Text" label.
engine::Button* LabelledButton(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                               engine::Vector2 size, const std::string& text);
// Adds `fn` to the click of the button on `go` (nothing when `go` has no button).
void OnClick(engine::GameObject* go, std::function<void()> fn);

}  // namespace boot_ui
