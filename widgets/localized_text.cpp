/*
 * Shows either plain text or a table entry looked up by id, on the Text of the same object.
 * Enabling registers for language switches and disabling unregisters. Both the id overload of
 * SetText and the switch handler go through OnLocaleChanged, which finds the entry and writes it;
 * they differ only in where the language comes from.
 */
#include "widgets/localized_text.h"

#include <any>
#include <memory>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_rebuilder.h"
#include "foundation/app_config.h"
#include "foundation/data_manager.h"
#include "foundation/event_register.h"

namespace {

// "\n" as written in a table (a backslash and the letter n) to a line break.
std::string WithLineBreaks(std::string s) {
  // The two characters become one, so searching from at + 1 resumes just past the new break: in
  // a\nb the break lands at 1 and the search goes on at b.
  for (size_t at = s.find("\\n"); at != std::string::npos; at = s.find("\\n", at + 1)) s.replace(at, 2, "\n");
  return s;
}

}  // namespace

void LocalizedText::InitText() {
  label = GetComponent<engine::Text>();
  rectTransform = dynamic_cast<engine::RectTransform*>(transform());
}

engine::Text& LocalizedText::Label() {
  if (!label) InitText();
  if (!label) throw engine::MissingReferenceException("LocalizedText on \"" + name() + "\" has no Text to write to");
  return *label;
}

void LocalizedText::OnEnable() {
  EventRegister::AddEventListoner(ENUM_EVENT_CORE::LANGUAGE_SWITCH,
                                  EventCallback(this, &LocalizedText::Localization_OnLocaleChanged));
  // Switches announced while the label was disabled were missed, so the stored id is looked up
  // afresh.
  if (Text_Id > 0) SetText(Text_Id);
}

void LocalizedText::Start() {
  if (Text_Id > 0) SetText(Text_Id);
}

void LocalizedText::OnDisable() {
  EventRegister::RemoveEventListoner(ENUM_EVENT_CORE::LANGUAGE_SWITCH,
                                     EventCallback(this, &LocalizedText::Localization_OnLocaleChanged));
}

void LocalizedText::SetText(int textId) {
  engine::Text& text = Label();
  if (textId < 0) {
    text.set_text("");
    return;
  }
  Text_Id = textId;
  OnLocaleChanged(textId, AppConfig::LanguagePath);
}

void LocalizedText::SetText(const std::string& text) {
  Label().set_text(text);
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rectTransform.get());
}

void LocalizedText::OnLocaleChanged(int textId, const std::string& path) {
  // Holding the shared_ptr keeps the table, and so the entry, alive until the text is written.
  std::shared_ptr<const DataManager::LocalizedTable> table = DataManager::Instance().GetLocalized(path);
  if (!table) return;
  auto entry = table->find(textId);
  if (entry == table->end()) return;
  Label().set_text(WithLineBreaks(entry->second));
  if (GetComponent<engine::ContentSizeFitter>()) {
    // The label's own rectangle is rebuilt before its parent, so that the parent is laid out
    // around the new size.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rectTransform.get());
    if (auto* parent = dynamic_cast<engine::RectTransform*>(transform()->parent()))
      engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
  }
}

void LocalizedText::Localization_OnLocaleChanged(EventData& e) {
  // The pointer form of any_cast yields null on another type, which lets the error name the event.
  const auto* language = std::any_cast<std::string>(&e.Data);
  if (!language)
    throw std::invalid_argument(std::string(ENUM_EVENT_CORE::LANGUAGE_SWITCH) + " carries no language name");
  OnLocaleChanged(Text_Id, *language);
}
