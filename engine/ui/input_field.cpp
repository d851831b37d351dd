/*
 * Edits a line or block of UTF-8 text from the keyboard while the field has focus. Selection, a
 * click or submit only requests focus; LateUpdate grants it if the object is still the selected
 * one. From then on OnUpdateSelected feeds typed text to Insert and editing keys to KeyPressed,
 * and both report through ChangedByEditing. DeactivateInputField ends the editing and raises
 * onEndEdit. Listeners may destroy the field or end its focus, so code that goes on after a
 * notification checks a Ref to itself first.
 */
#include "engine/ui/input_field.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/core/utf8.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
}  // namespace

void InputField::set_textComponent(Text* t) {
  textComponent_ = t;
  UpdateLabel();
}

void InputField::set_placeholder(Graphic* g) {
  placeholder_ = g;
  UpdateLabel();
}

void InputField::set_characterLimit(int n) {
  // A negative limit becomes 0, which means none. Text already present is cut to the new limit at
  // once, and listeners hear of it.
  characterLimit_ = std::max(0, n);
  SetText(text_, true);
}

// Applies the line type and the limit, but not the content type, which only Insert checks through
// Accepts.
void InputField::SetText(const std::string& s, bool notify) {
  std::string cut = s;
  if (lineType == LineType::SingleLine) std::erase_if(cut, [](char c) { return c == '\n' || c == '\r'; });
  if (characterLimit_ > 0) {
    // Whole code points only, up to the limit in UTF-16 units.
    size_t i = 0;
    int units = 0;
    while (i < cut.size()) {
      char32_t cp = 0;
      size_t n = DecodeUtf8(cut, i, cp);
      // An undecodable byte counts as one unit and is stepped over, so the loop always advances.
      if (n == 0) n = 1;
      const int u = cp > 0xFFFF ? 2 : 1;
      // With a limit of 3, "a", an emoji and "b" count 1, 2 and 1 units: the first two fit, and
      // "b" is cut.
      if (units + u > characterLimit_) break;
      units += u;
      i += n;
    }
    cut.resize(i);
  }
  if (cut == text_) return;
  text_ = std::move(cut);
  caret_ = std::min<int>(caret_, static_cast<int>(text_.size()));
  anchor_ = std::min<int>(anchor_, static_cast<int>(text_.size()));
  UpdateLabel();
  // Comes last, once text, caret and label agree, as a handler may read the field or destroy it.
  if (notify) Notify(onValueChanged);
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent_.get()) {
    if (contentType == ContentType::Password) {
      std::string stars;
      for (size_t i = 0; i < text_.size(); ++i)
        if (!IsContinuation(static_cast<unsigned char>(text_[i]))) stars += asteriskChar;
      t->set_text(stars);
    } else {
      t->set_text(text_);
    }
  }
  if (Graphic* p = placeholder_.get()) p->set_enabled(text_.empty());
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  // Drops a pending request too, so it cannot give focus after the field is enabled again.
  activateNextUpdate_ = false;
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::ActivateInputField() {
  if (!textComponent_ || !IsActive() || !IsInteractable()) return;
  // A second request would make LateUpdate replace originalText_ with the half-edited text, and
  // Escape could no longer restore the first one.
  if (isFocused()) return;
  activateNextUpdate_ = true;
}

void InputField::LateUpdate() {
  if (!activateNextUpdate_) return;
  activateNextUpdate_ = false;
  EventSystem* es = EventSystem::current();
  // The selection may have moved since the request, which is used up either way.
  if (!es || es->currentSelectedGameObject() != gameObject() || !IsInteractable()) return;
  allowInput_ = true;
  wasCanceled_ = false;
  originalText_ = text_;
  caret_ = static_cast<int>(text_.size());
  anchor_ = onFocusSelectAll ? 0 : caret_;
}

void InputField::DeactivateInputField() {
  if (!allowInput_) return;
  // Cleared before any handler runs, so a handler that calls this again returns at once and
  // onEndEdit is raised once.
  allowInput_ = false;
  caret_ = anchor_ = 0;
  Ref<InputField> self(this);
  // The restored text is announced as a change, before onEndEdit; that handler may destroy the
  // field, hence the check below.
  if (wasCanceled_) SetText(originalText_, true);
  if (!self) return;
  wasCanceled_ = false;
  Notify(onEndEdit);
}

void InputField::OnSelect(BaseEventData* e) {
  Ref<InputField> self(this);
  Selectable::OnSelect(e);
  if (self) ActivateInputField();
}

void InputField::OnDeselect(BaseEventData* e) {
  Ref<InputField> self(this);
  activateNextUpdate_ = false;
  DeactivateInputField();
  if (self) Selectable::OnDeselect(e);
}

void InputField::OnPointerClick(PointerEventData* e) {
  if (e && e->button != PointerEventData::InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnSubmit(BaseEventData*) {
  if (!IsActive() || !IsInteractable()) return;
  // Ending with Return leaves the object selected, so a later submit can start editing again.
  if (!isFocused()) ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData* e) {
  if (!isFocused()) return;
  // The field's keys are its own this frame: nothing else sees them.
  e->Use();
  Ref<InputField> self(this);
  static constexpr int kKeys[] = {KeyCode::Backspace, KeyCode::Delete, KeyCode::LeftArrow, KeyCode::RightArrow,
                                  KeyCode::Home, KeyCode::End, KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Escape};
  // Typed text goes in before the keys are handled: "a" and Return in the same frame insert the
  // "a" and then finish. The keys follow the order of the table, not of pressing.
  if (!Input::inputString().empty() && !readOnly) Insert(Input::inputString());
  if (!self || !isFocused()) return;
  for (int key : kKeys) {
    if (!Input::GetKeyDown(key)) continue;
    if (KeyPressed(key) == Edit::Finish) {
      DeactivateInputField();
      return;
    }
    if (!self || !isFocused()) return;
  }
}

InputField::Edit InputField::KeyPressed(int key) {
  const bool selection = caret_ != anchor_;
  switch (key) {
    case KeyCode::Backspace:
      if (readOnly || (!selection && caret_ == 0)) break;
      // Selects the one code point before the caret, so DeleteSelection serves both cases.
      if (!selection) anchor_ = PreviousBoundary(caret_);
      DeleteSelection();
      ChangedByEditing();
      break;
    case KeyCode::Delete:
      if (readOnly || (!selection && caret_ == static_cast<int>(text_.size()))) break;
      if (!selection) anchor_ = NextBoundary(caret_);
      DeleteSelection();
      ChangedByEditing();
      break;
    case KeyCode::LeftArrow:
      // With a selection the arrow only collapses it to its left end; the caret does not step
      // further.
      caret_ = anchor_ = selection ? std::min(caret_, anchor_) : PreviousBoundary(caret_);
      break;
    case KeyCode::RightArrow:
      caret_ = anchor_ = selection ? std::max(caret_, anchor_) : NextBoundary(caret_);
      break;
    case KeyCode::Home: caret_ = anchor_ = 0; break;
    case KeyCode::End: caret_ = anchor_ = static_cast<int>(text_.size()); break;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
      if (lineType != LineType::MultiLineNewline) return Edit::Finish;
      if (!readOnly) Insert("\n");
      break;
    case KeyCode::Escape:
      // Tells DeactivateInputField to put the original text back.
      wasCanceled_ = true;
      return Edit::Finish;
    default: break;
  }
  return Edit::Continue;
}

// In "aé" (three bytes) position 3 steps to 2, a continuation byte, and then to 1, where "é"
// starts.
int InputField::PreviousBoundary(int pos) const {
  if (pos <= 0) return 0;
  --pos;
  while (pos > 0 && IsContinuation(static_cast<unsigned char>(text_[pos]))) --pos;
  return pos;
}

int InputField::NextBoundary(int pos) const {
  const int n = static_cast<int>(text_.size());
  if (pos >= n) return n;
  ++pos;
  while (pos < n && IsContinuation(static_cast<unsigned char>(text_[pos]))) ++pos;
  return pos;
}

// Changes neither label nor listeners; callers report the edit when it is complete.
void InputField::DeleteSelection() {
  const int from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  text_.erase(from, to - from);
  caret_ = anchor_ = from;
}

bool InputField::Accepts(char32_t c, int at) const {
  if (c == '\r' || (c == '\n' && lineType != LineType::MultiLineNewline)) return false;
  // Stops control characters such as backspace from becoming text; KeyPressed handles those keys.
  if (c < 0x20 && c != '\n' && c != '\t') return false;
  switch (contentType) {
    case ContentType::IntegerNumber:
      return IsDigit(c) || (c == '-' && at == 0 && text_.find('-') == std::string::npos);
    case ContentType::DecimalNumber:
      return IsDigit(c) || (c == '-' && at == 0 && text_.find('-') == std::string::npos) ||
             (c == '.' && text_.find('.') == std::string::npos);
    case ContentType::Pin: return IsDigit(c);
    case ContentType::Alphanumeric: return IsDigit(c) || IsAsciiLetter(c);
    default: return true;
  }
}

void InputField::Insert(const std::string& utf8) {
  // Kept for comparison, so a whole string raises one event, and none if the text ends up the
  // same.
  const std::string before = text_;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    size_t n = DecodeUtf8(utf8, i, cp);
    if (n == 0) {  // a broken byte is not text
      ++i;
      continue;
    }
    std::string ch = utf8.substr(i, n);
    i += n;
    // Checked before the selection is deleted, so a refused character leaves it alone.
    if (!Accepts(cp, std::min(caret_, anchor_))) continue;
    if (caret_ != anchor_) DeleteSelection();
    // Measured after the selection is gone, so a full field can still be typed over. A character
    // that does not fit is skipped and the loop goes on: with one unit left an emoji is dropped,
    // but a following "b" fits.
    if (characterLimit_ > 0 && TextGenerator::Utf16Length(text_) + (cp > 0xFFFF ? 2 : 1) > characterLimit_) continue;
    text_.insert(static_cast<size_t>(caret_), ch);
    caret_ = anchor_ = caret_ + static_cast<int>(n);
  }
  if (text_ != before) ChangedByEditing();
}

void InputField::ChangedByEditing() {
  UpdateLabel();
  Notify(onValueChanged);
}

void InputField::Notify(const Multicast<void(const std::string&)>& event) const {
  // A copy: a handler may destroy the field, or change its text, before the next one runs.
  const std::string text = text_;
  event(text);
}

}  // namespace engine
