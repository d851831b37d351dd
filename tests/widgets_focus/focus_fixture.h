// Shared by the focus suites: a clean engine on the manual clock with an overlay canvas and an event
// system (no input module unless a test adds one, so that only the focus items answer the OK keys),
// focus items built the way the screens build them, and a one-line summary of the focus state.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "foundation/app_config.h"
#include "tests/support/engine_test.h"
#include "widgets/button_base.h"
#include "widgets/ui_select_base.h"
#include "widgets/ui_select_interfacce.h"

namespace focus_test {

using namespace engine;

// Reads the protected focus statics.
struct FocusProbe : UISelectInterfacce {
  static Transform* Current() { return CurSelectTrans.get(); }
  static Transform* Cursor() { return cursorTrans.get(); }
  static UISelectInterfacce* LastSelected() { return CurSelectBase.get(); }
};
struct GroupProbe : UISelectBase {
  static UISelectBase* Choice() { return curSelectBase.get(); }
};

enum class Kind { Plain, Group, GroupNoCursor, Button, ButtonNoScale };

// One focusable control: an image with a button (its click and submit are logged as
// "<name>:submit"), a highlight child and, for group items, a marker child.
struct Item {
  std::string name;
  GameObject* go = nullptr;
  UISelectInterfacce* focus = nullptr;
  Transform* highlight = nullptr;
  GameObject* marker = nullptr;
  Button* button = nullptr;
};

class FocusTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetResolution(1920, 1080);
    AppConfig::SYSTEM_PLATFORM = 1;
    canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    AppConfig::SYSTEM_PLATFORM = 1;
    // Registrations outlive the engine's reset: a test's own cursor template must not leak.
    UISelectInterfacce::RegisterCursorTemplate();
  }

  static void Frame(float dt = 0.1f) { Engine::Step(dt); }

  // An item centred at (x, y) screen pixels, 200 x 80; its highlight is hidden and scaled by
  // `highlightScale` so that the cursor's scale shows which highlight it follows.
  Item MakeItem(const std::string& name, Kind kind, float x, float y, float highlightScale = 1.1f) {
    Item item;
    item.name = name;
    auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, canvas->transform())->transform());
    rt->set_sizeDelta({200, 80});
    Vector3 local = canvas->transform()->InverseTransformPoint({x, y, 0});
    rt->set_anchoredPosition({local.x, local.y});
    item.go = rt->gameObject();
    auto* image = item.go->AddComponent<Image>();
    item.button = item.go->AddComponent<Button>();
    item.button->targetGraphic = image;
    item.button->onClick.Add([this, name] { log.push_back(name + ":submit"); });

    GameObject* hl = GameObject::CreateWith<RectTransform>(name + "_Select", item.go->transform());
    hl->transform()->set_localScale({highlightScale, highlightScale, 1});
    hl->SetActive(false);
    item.highlight = hl->transform();

    switch (kind) {
      case Kind::Plain:
        item.focus = item.go->AddComponent<UISelectInterfacce>();
        break;
      case Kind::Group:
      case Kind::GroupNoCursor: {
        auto* group = item.go->AddComponent<UISelectBase>();
        item.marker = GameObject::CreateWith<RectTransform>(name + "_Choice", item.go->transform());
        item.marker->SetActive(false);
        group->objSelect = item.marker;
        group->isHideCursor = kind == Kind::GroupNoCursor;
        item.focus = group;
        break;
      }
      case Kind::Button:
      case Kind::ButtonNoScale: {
        auto* b = item.go->AddComponent<ButtonBase>();
        b->IsScaleForSelect = kind == Kind::Button;
        item.focus = b;
        break;
      }
    }
    item.focus->SelectTrans = item.highlight;
    item.focus->actionOnSelect = [this, name] { log.push_back(name + ":sel"); };
    item.focus->actionUnSelect = [this, name] { log.push_back(name + ":unsel"); };
    items.push_back(item);
    return item;
  }

  const Item* ItemOf(const Transform* highlight) const {
    for (const Item& i : items)
      if (i.highlight == highlight) return &i;
    return nullptr;
  }
  static bool Near(Vector3 a, Vector3 b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
  }
  // The item whose highlight the cursor lies on; "~" after it when the cursor is there but has
  // not taken the highlight's scale yet (a select moves it, the next frame scales it); "?" when
  // it lies on none.
  std::string CursorPlace(Transform* cursor) const {
    for (const Item& i : items)
      if (Near(cursor->position(), i.highlight->position()))
        return Near(cursor->localScale(), i.highlight->localScale()) ? i.name : i.name + "~";
    return "?";
  }
  // What the player sees and what the focus statics hold, in one line:
  //   hl=<shown highlights> mark=<shown markers> cursor=none|on@X|off@X (see CursorPlace)
  //   cur=<current item>
  //   scale=<items not at scale 1> es=<event system's selection>
  std::string State() const {
    std::string hl, mark, scale;
    for (const Item& i : items) {
      if (i.highlight->gameObject()->activeSelf()) hl += i.name;
      if (i.marker && i.marker->activeSelf()) mark += i.name;
      Vector3 s = i.go->transform()->localScale();
      if (!Near(s, {1, 1, 1})) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s*%g", i.name.c_str(), s.x);
        scale += buf;
      }
    }
    std::string cursor = "none";
    if (Transform* c = FocusProbe::Cursor())
      cursor = std::string(c->gameObject()->activeSelf() ? "on@" : "off@") + CursorPlace(c);
    const Item* cur = ItemOf(FocusProbe::Current());
    GameObject* sel = eventSystem->currentSelectedGameObject();
    auto orDash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
    return "hl=" + orDash(hl) + " mark=" + orDash(mark) + " cursor=" + cursor + " cur=" + (cur ? cur->name : "-") +
           " scale=" + orDash(scale) + " es=" + (sel ? sel->name() : "-");
  }
  std::string Log() const {
    std::string out;
    for (const std::string& s : log) out += (out.empty() ? "" : " ") + s;
    return out;
  }
  // How many cursor objects (instances of the template) are in the scenes.
  static int CursorCount() {
    int n = 0;
    for (GameObject* root : SceneManager::GetRootGameObjects())
      if (root->name() == "UICursor(Clone)") ++n;
    return n;
  }

  GameObject* canvas = nullptr;
  EventSystem* eventSystem = nullptr;
  std::vector<Item> items;
  std::vector<std::string> log;
};

}  // namespace focus_test
