// Remote-control focus for the controls of a screen. Every focusable item owns a highlight object
// (`SelectTrans`) that is shown while it has focus; in remote mode (AppConfig::SYSTEM_PLATFORM is
// 1, read at every event) one shared cursor, made from the built-in template "UI/Cursor", lies on
// top of the current item's highlight and follows it every frame; and the remote's OK keys submit
// the current item.
//
//   auto* item = button->AddComponent<UISelectInterfacce>();
//   item->SelectTrans = highlight->transform();
//   item->actionOnSelect = [] { PlayFocusSound(); };
//   EventSystem::current()->SetSelectedGameObject(button);   // highlight and cursor go to it
//
// Focus state is static and shared by every item of every screen for the life of the process: the
// current item is the one whose `SelectTrans` is `CurSelectTrans`. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/event_handlers.h"

class UISelectInterfacce : public engine::Component, public engine::ISelectHandler, public engine::IDeselectHandler {
 public:
  UISelectInterfacce() = default;
  UISelectInterfacce(const UISelectInterfacce&) = default;

  // The item's highlight object; every operation needs it.
  engine::Ref<engine::Transform> SelectTrans;
  // Invoked at the end of a select and of a deselect; empty means none.
  std::function<void()> actionOnSelect;
  std::function<void()> actionUnSelect;
  // Which sound the screens play for the item; nothing here reads it.
  std::optional<std::string> strAudioClipName;

  // Real time since start-up of the last OK submit: one press submits once, whichever item takes
  // focus from it within the same 0.02 s.
  static float PreDoneTime;
  // The object of the item last deselected by the event system.
  static engine::Ref<engine::GameObject> PreSelectedObj;

  // The shared cursor, made hidden from "UI/Cursor" when there is none (or it went with its scene).
  static engine::Transform* CursorTrans();
  // Registers the stock cursor template under "UI/Cursor". CursorTrans registers it when no
  // template of that path exists, so a screen may register its own cursor art first.
  static void RegisterCursorTemplate();
  static constexpr const char* kCursorTemplate = "UI/Cursor";

  void OnDeselect(engine::BaseEventData* eventData) override;
  void OnSelect(engine::BaseEventData* eventData) override;

  // Test hook: every static back to its start.
  static void ResetForTests();

 protected:
  static engine::Ref<engine::Transform> cursorTrans;
  static engine::Ref<engine::Transform> CurSelectTrans;
  static engine::Ref<UISelectInterfacce> CurSelectBase;

  // Remote mode, read anew each time: the platform sign may arrive later from the backend.
  static bool IsRemoteMode();
  // Asked of every item every frame, so defined here: the handle compares addresses before it
  // reads its target's life, and the items that are not current read nothing but themselves.
  bool IsCurrent() const {
    engine::Transform* current = CurSelectTrans.get();
    return current && SelectTrans == current;
  }
  // The highlight transform; a clear error when the item was set up without one.
  engine::Transform& Highlight() const;
  // Hides the highlight if it is still there (it may go first when the screen is destroyed).
  void HideHighlight() const;
  // Shows the cursor (unless `show` is false), draws it on top and puts it on the highlight.
  void PlaceCursor(bool show) const;
  // Hides the cursor when there is one; a missing cursor is not made only to be hidden.
  static void HideCursor();
  // No item is current any more, and the cursor is hidden.
  static void DropCurrent();
  // Puts the cursor on the highlight, position and scale (the per-frame follow).
  void FollowWithCursor() const;
  // Takes the event system's selection off this item's object, when it has it.
  void ClearSelectionIfMine() const;
  // The per-frame step of the items that answer the OK keys.
  void StepOkKeysAndCursor();
  // What the current item does each frame; an item kind that does not answer the OK keys only
  // has the cursor follow it.
  virtual void StepAsCurrent() { StepOkKeysAndCursor(); }
  // Whether the event system's input module submits this frame's press to this item's object.
  bool SubmittedByEventSystem() const;

  void OnCloned(const engine::CloneMap& map) override { SelectTrans.Remap(map); }

 private:
  // One frame call for every kind of item: a screen's mixed items all run this same code, which
  // the processor predicts from one item to the next, and only the current one goes further.
  void Update() final {
    if (IsCurrent()) StepAsCurrent();
  }
  void OnDisable() override;
};
