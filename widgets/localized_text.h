// The label of the shell's screens: shows a text id from the localisation table of a language
// (DataManager's tables) and follows language changes announced on the event bus under
// "LANGUAGE_SWITCH", whose data names the new language. It can also show a plain text.
//
//   auto* l = go->AddComponent<LocalizedText>();   // beside a Text on the same object
//   l->SetText(12);                                // id 12 in AppConfig::LanguagePath's table
//   EventRegister::Dispatch("LANGUAGE_SWITCH", "EN");   // now id 12 of the "EN" table
//   l->SetText("plain words");
//
// Only enabled labels follow a change; one enabled later shows its id in AppConfig::LanguagePath,
// which whoever switches the language sets. "\n" written in a table entry shows as a line break.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

struct EventData;

class LocalizedText : public engine::Component {
 public:
  LocalizedText() = default;
  LocalizedText(const LocalizedText&) = default;

  // The text element it writes to: the one on its own object, taken when it wakes.
  engine::Ref<engine::Text> label;
  int32_t Text_Id = 0;

  // A negative id empties the label and keeps Text_Id; any other is stored and shown in
  // AppConfig::LanguagePath. An id or language without an entry leaves the label as it is.
  void SetText(int textId);
  // Shows the text as it is and rebuilds the layout of its own rectangle at once; Text_Id stays.
  void SetText(const std::string& text);

 protected:
  void Awake() override { InitText(); }
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnCloned(const engine::CloneMap& map) override {
    label.Remap(map);
    rectTransform.Remap(map);
  }

 private:
  void InitText();
  // The label, taken from its own object first when it has none yet; MissingReferenceException
  // when the object has no text element.
  engine::Text& Label();
  void OnLocaleChanged(int textId, const std::string& path);
  void Localization_OnLocaleChanged(EventData& e);

  engine::Ref<engine::RectTransform> rectTransform;
};
