#include "widgets/under_line_text.h"

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr const char* kLineName = "Underline";

// The line clones among the children of `parent`: copies a clone of the label brought along.
std::vector<engine::GameObject*> LinesUnder(engine::Transform* parent) {
  std::vector<engine::GameObject*> lines;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject* child = parent->GetChild(i)->gameObject();
    if (child->name() == kLineName && child->GetComponent<engine::Text>()) lines.push_back(child);
  }
  return lines;
}

}  // namespace

void UnderLineText::Awake() { underLineText = underLineType != UnderLineType::Bottom ? "-" : "_"; }

void UnderLineText::Start() {
  if (autoLink) CreateLink(linkText.get());
}

void UnderLineText::CreateLink(engine::Text* text) {
  if (!text || !text->alive()) return;
  engine::Transform* parent = text->transform();
  // The line made before under this label goes: the new one takes its place.
  if (engine::Text* earlier = underline_.get(); earlier && earlier->transform()->parent() == parent)
    engine::Object::DestroyImmediate(earlier->gameObject());
  underline_.reset();

  engine::GameObject* go = engine::Instantiate(text->gameObject());
  if (!go) return;
  // Lines of other components on the label came along with the clone; a line has no line.
  for (engine::GameObject* copy : LinesUnder(go->transform())) engine::Object::DestroyImmediate(copy);
  go->set_name(kLineName);
  engine::Text* line = go->GetComponent<engine::Text>();
  underline_ = line;

  go->transform()->SetParent(parent, false);
  go->transform()->set_localScale({1, 1, 1});
  if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
    rt->set_anchoredPosition3D({0, 0, 0});
    rt->set_offsetMax({0, 0});
    rt->set_offsetMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_anchorMin({0, 0});
  }
  Fit(*text);
  if (auto* copy = go->GetComponent<UnderLineText>()) copy->autoLink = false;
}

void UnderLineText::LateUpdate() {
  engine::Text* measured = linkText.get();
  if (!measured || !underline_) return;
  Fit(*measured);
}

void UnderLineText::Fit(engine::Text& measured) {
  engine::Text& line = *underline_;
  line.set_text(underLineText);
  const float one = line.preferredWidth();
  // Rounded half to even, as the default floating-point rounding mode does.
  const float n = one > 0 ? std::nearbyint(measured.preferredWidth() / one) : 1;
  const int count = n >= 1 && n < 2147483648.0f ? static_cast<int>(n) : 1;
  std::string shown;
  shown.reserve(underLineText.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) shown += underLineText;
  line.set_text(shown);
}
