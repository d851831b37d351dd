// A text label with a best fit of its own: with best fit switched on in its settings, the label is
// laid out at the largest font size, from the best-fit maximum down to the minimum, at which every
// UTF-16 code unit of its text is shown; when none fits it stays at the minimum, with what does not
// fit left out. VisibleLines is the line count of the last build that produced vertices.
//
//   auto* label = go->AddComponent<UITextBestfit>();
//   label->set_text("a long title");
//   label->set_resizeTextForBestFit(true);
//   label->set_resizeTextMinSize(12);
//   label->set_resizeTextMaxSize(40);
//   ...                                   // after the next rebuild:
//   int lines = label->VisibleLines();
//
// Markup counts toward the text's length but is never shown, so a text with markup never fits and
// is laid out at the minimum size. Main thread only.
#pragma once

#include <array>

#include "engine/ui/text.h"

class UITextBestfit : public engine::Text {
 public:
  UITextBestfit() = default;
  UITextBestfit(const UITextBestfit&) = default;

  int VisibleLines() const { return visibleLines_; }

 protected:
  void OnPopulateMesh(engine::VertexHelper& toFill) override;

 private:
  // Fills the cached generator for the label's current rectangle.
  void UseFitSettings();

  int visibleLines_ = 0;
  // One quad at a time, reused across builds.
  std::array<engine::UIVertex, 4> _tmpVerts{};
};
