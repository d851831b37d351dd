/*
 * Stores the state, redraws the parts that are set, then notifies.
 */
#include "widgets/ui_button_switch.h"

void UIButtonSwitch::set_IsOn(bool on) {
  isOn = on;
  Show();
  if (ActionOnValueChange) ActionOnValueChange();
}

void UIButtonSwitch::Show() {
  if (engine::Image* bg = ImgBg.get()) bg->set_color(isOn ? ColorOn : ColorOff);
  // OffSetX 30 gives x 30 when on and -30 when off; y and z become 0.
  if (engine::Transform* knob = Circle.get()) knob->set_localPosition({isOn ? OffSetX : -OffSetX, 0, 0});
  if (LocalizedText* label = Txt.get()) label->SetText(isOn ? TxtIdOn : TxtIdOff);
}
