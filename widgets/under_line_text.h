// An underline (or a strike-through line) under a UI text label, drawn with no graphics of its own:
// the label is cloned over itself as a child named "Underline", and the clone shows as many line
// characters ("_" under the text, "-" through it) as make up the label's width in the label's own
// font. Late in every frame the count is fitted again, so the line follows changes of the text.
//
//   auto* line = label->gameObject()->AddComponent<UnderLineText>();
//   line->linkText = label;         // made when the component starts (autoLink)
//   ...
//   line->CreateLink(otherLabel);   // or by hand, under any label
//
// The line's kind is read when the component wakes: set underLineType in the template (or before
// the object is first active); a later change keeps the character it has. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

enum class UnderLineType : int { Bottom = 0, Center = 1 };

class UnderLineText : public engine::Component {
 public:
  UnderLineText() = default;
  // A copy (the component on a cloned label) has no line of its own yet.
  UnderLineText(const UnderLineText& o)
      : engine::Component(o),
        linkText(o.linkText),
        underLineType(o.underLineType),
        autoLink(o.autoLink),
        underLineText(o.underLineText) {}

  engine::Ref<engine::Text> linkText;
  UnderLineType underLineType = UnderLineType::Bottom;
  bool autoLink = true;

  // Clones `text` as its line and keeps the clone as this component's line. The line this
  // component made earlier under the same label is replaced, and a clone never carries copies of
  // earlier lines, so calling it again does not stack lines. Nothing happens for a missing label.
  void CreateLink(engine::Text* text);

  // The clone that shows the line; null until one is made.
  engine::Text* underline() const { return underline_.get(); }

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnCloned(const engine::CloneMap& map) override { linkText.Remap(map); }

 private:
  // Shows max(n, 1) line characters, n being the width of `measured` in line characters rounded
  // half to even.
  void Fit(engine::Text& measured);

  std::string underLineText = "_";
  engine::Ref<engine::Text> underline_;
};
