// An on/off switch: a background whose colour shows the state, a knob that sits OffSetX right of
// the centre when on and left of it when off, and a localised label with one text id per state.
// The scene binds OnClick to the switch's button (or the hot-update logic calls it).
//
//   auto* sw = go->AddComponent<UIButtonSwitch>();
//   sw->ImgBg = background;  sw->Circle = knob->transform();  sw->Txt = label;
//   sw->ColorOn = {0, 1, 0, 1};  sw->ColorOff = {0.5f, 0.5f, 0.5f, 1};  sw->OffSetX = 30;
//   sw->TxtIdOn = 101;  sw->TxtIdOff = 102;
//   sw->ActionOnValueChange = [sw] { Save(sw->IsOn()); };
//   sw->OnClick();                   // on: recoloured, knob moved, relabelled, then the callback
//
// Every assignment of the state shows it again and calls the callback, also one that keeps the
// value; when the switch starts it shows its state without calling. Parts left unset are passed
// over. Main thread only.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "widgets/localized_text.h"

class UIButtonSwitch : public engine::Component {
 public:
  UIButtonSwitch() = default;
  UIButtonSwitch(const UIButtonSwitch&) = default;

  engine::Ref<engine::Image> ImgBg;
  engine::Ref<engine::Transform> Circle;
  engine::Ref<LocalizedText> Txt;
  engine::Color ColorOn;
  engine::Color ColorOff;
  float OffSetX = 0;
  int TxtIdOn = 0;
  int TxtIdOff = 0;
  std::function<void()> ActionOnValueChange;

  bool IsOn() const { return isOn; }
  void set_IsOn(bool on);
  void OnClick() { set_IsOn(!isOn); }

 protected:
  void Start() override { Show(); }
  void OnCloned(const engine::CloneMap& map) override {
    ImgBg.Remap(map);
    Circle.Remap(map);
    Txt.Remap(map);
  }

 private:
  // Colour, knob and label for the current state.
  void Show();

  bool isOn = false;
};
