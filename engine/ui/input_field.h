// A one-line (or multi-line) text input: a selectable that, once focused, takes the keyboard's typed
// text and its editing keys, shows the text in its text component (or the placeholder while empty)
// and tells its listeners:
//   onValueChanged  each change of the text (typing, deleting, set_text);
//   onEndEdit       once when editing ends: Return on a single line, Escape (the text is put back as
//                   it was when editing began), or the field losing the selection.
//
//   field->onEndEdit.Add([](const std::string& s) { ... });
//   EventSystem::current()->SetSelectedGameObject(field->gameObject());   // focused from this frame's
//                                                                          // end
// Focus follows the selection: selecting the field (by the pointer, by navigation or from code)
// focuses it at the end of the frame; while focused its keys never navigate. Editing keys:
// Backspace, Delete, Left, Right, Home, End, Return, Escape. On focus the whole text is selected,
// so that the first character typed replaces it. Text is UTF-8; the caret stands between code points
// and characterLimit counts UTF-16 code units.
#pragma once

#include <string>

#include "engine/core/multicast.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

class InputField : public Selectable, public IUpdateSelectedHandler, public IPointerClickHandler, public ISubmitHandler {
 public:
  // The values match the game logic's numbering.
  enum class ContentType {
    Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4,
    Name = 5, EmailAddress = 6, Password = 7, Pin = 8, Custom = 9,
  };
  enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

  Multicast<void(const std::string&)> onValueChanged;
  Multicast<void(const std::string&)> onEndEdit;

  Text* textComponent() const { return textComponent_.get(); }
  void set_textComponent(Text* t);
  Graphic* placeholder() const { return placeholder_.get(); }
  void set_placeholder(Graphic* g);

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit); a change goes to onValueChanged.
  void set_text(const std::string& s) { SetText(s, true); }
  void SetTextWithoutNotify(const std::string& s) { SetText(s, false); }

  int characterLimit() const { return characterLimit_; }
  void set_characterLimit(int n);  // 0: no limit
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  bool readOnly = false;
  bool onFocusSelectAll = true;
  char asteriskChar = '*';

  bool isFocused() const { return allowInput_; }
  // Byte offset of the caret in the text, and of the selection's other end (equal: no selection).
  int caretPosition() const { return caret_; }
  int selectionAnchorPosition() const { return anchor_; }

  // Focus at the end of this frame; end the editing now.
  void ActivateInputField();
  void DeactivateInputField();

  void OnSelect(BaseEventData* eventData) override;
  void OnDeselect(BaseEventData* eventData) override;
  void OnPointerClick(PointerEventData* eventData) override;
  void OnSubmit(BaseEventData* eventData) override;
  void OnUpdateSelected(BaseEventData* eventData) override;

 protected:
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class Edit { Continue, Finish };
  void SetText(const std::string& s, bool notify);
  Edit KeyPressed(int key);
  void Insert(const std::string& utf8);
  bool Accepts(char32_t c, int at) const;
  void DeleteSelection();
  void ChangedByEditing();
  // Tells the handlers the text as it is now.
  void Notify(const Multicast<void(const std::string&)>& event) const;
  void UpdateLabel();
  int PreviousBoundary(int pos) const;
  int NextBoundary(int pos) const;

  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  std::string text_;
  std::string originalText_;
  int characterLimit_ = 0;
  int caret_ = 0;
  int anchor_ = 0;
  bool allowInput_ = false;
  bool activateNextUpdate_ = false;
  bool wasCanceled_ = false;
};

}  // namespace engine
