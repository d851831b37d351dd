// Shared by the text widget suites: the controls fixture (an overlay canvas of screen pixels with an
// event system), labels on it, and a monospaced font ("Mono", DejaVu Sans Mono) whose advances are
// whole pixels, so that widths in characters come out exact.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "engine/ui/text/font.h"
#include "tests/engine_ui_controls/controls_fixture.h"

namespace text_widgets_test {

inline constexpr const char* kMonoPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class TextWidgetsTest : public controls_test::ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    engine::FontFiles files;
    files.normal = kMonoPath;
    engine::Text::RegisterFont("Mono", std::make_shared<engine::Font>("Mono", std::vector<engine::FontFiles>{files}));
  }

  // A label of type T (a Text or a derived label) in a w × h box at the canvas centre.
  template <class T = engine::Text>
  T* Label(const std::string& name, const std::string& text, float w = 400, float h = 100) {
    T* t = Box(name, 960, 540, w, h)->gameObject()->template AddComponent<T>();
    t->set_text(text);
    return t;
  }
};

}  // namespace text_widgets_test
