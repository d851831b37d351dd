/*
 * ShowTips finds or makes the dialog held in Ins and passes everything to the long Show, which
 * fills in the texts and leaves callbacks and layout to the short one. A press on either button
 * ends in Close, which gives up Ins, runs the chosen callback and destroys the object. Focus is
 * set apart from this, by a routine that OnEnable starts and that acts one frame later. Missing
 * labels and buttons are skipped, so a template without one of them still opens.
 */
#include "boot/s_view_second_confirm_core.h"

#include <utility>

#include "boot/boot_templates.h"
#include "boot/s_view_match.h"
#include "engine/core/console.h"
#include "engine/core/resources.h"
#include "engine/ui/event_system.h"
#include "widgets/button_base.h"

using engine::GameObject;

engine::Ref<SViewSecondConfirmCore> SViewSecondConfirmCore::Ins;

namespace {
LocalizedText* TextAt(engine::Transform* root, const char* path) {
  engine::Transform* t = root->Find(path);
  return t ? t->gameObject()->GetComponent<LocalizedText>() : nullptr;
}
GameObject* ObjectAt(engine::Transform* root, const char* path) {
  engine::Transform* t = root->Find(path);
  return t ? t->gameObject() : nullptr;
}
void SetText(const engine::Ref<LocalizedText>& label, const std::string& text) {
  if (LocalizedText* t = label.get()) t->SetText(text);
}
// The buttons play no sound of their own in this dialog.
void ClearClipName(const engine::Ref<GameObject>& button) {
  if (GameObject* go = button.get())
    if (auto* focus = go->GetComponent<ButtonBase>()) focus->strAudioClipName = std::string();
}
}  // namespace

// While a dialog is open, a new call overwrites its texts and callbacks, and the earlier callbacks
// are dropped without running. When the parent, the template or its component is missing, an error
// is logged and neither callback runs, so the caller gets no answer.
void SViewSecondConfirmCore::ShowTips(const std::string& msg, Action callbackOk, Action callbackCancel,
                                      SECOND_CONFIRM_TYPE_CORE type, const std::string& title,
                                      const std::string& btnSureTxt, const std::string& btnCancelTxt, bool isFocusOk) {
  if (!Ins) {
    GameObject* parent = GameObject::Find(kParentPath);
    GameObject* original = engine::Resources::Load(kTemplatePath);
    if (!parent || !original) {
      engine::Debug::LogError(std::string("ShowTips: no ") + (parent ? "template " + std::string(kTemplatePath)
                                                                     : "object " + std::string(kParentPath)));
      return;
    }
    GameObject* made = engine::Instantiate(original, parent->transform());
    Ins = made ? made->GetComponent<SViewSecondConfirmCore>() : nullptr;
    if (!Ins) {
      engine::Debug::LogError(std::string("ShowTips: the template ") + kTemplatePath + " has no confirm dialog");
      return;
    }
  }
  Ins->Show(msg, std::move(callbackOk), std::move(callbackCancel), type, title, btnSureTxt, btnCancelTxt, isFocusOk);
}

void SViewSecondConfirmCore::OnCloned(const engine::CloneMap& map) {
  txtTitle.Remap(map);
  txtInfo.Remap(map);
  txtBtnSure.Remap(map);
  txtBtnCancel.Remap(map);
  BtnSure.Remap(map);
  BtnCancel.Remap(map);
}

void SViewSecondConfirmCore::InitView() {
  engine::Transform* root = transform();
  txtTitle = TextAt(root, "BgBase/Title");
  txtInfo = TextAt(root, "txt_tips");
  txtBtnSure = TextAt(root, "btn_sure/Content/Text");
  txtBtnCancel = TextAt(root, "btn_cancel/Content/Text");
  BtnSure = ObjectAt(root, "btn_sure");
  BtnCancel = ObjectAt(root, "btn_cancel");
  // The dialog's own handle: a click after the dialog has gone reaches nothing.
  engine::Ref<SViewSecondConfirmCore> self(this);
  boot_ui::OnClick(BtnSure.get(), [self] {
    if (self) self->OnBtnSure();
  });
  boot_ui::OnClick(BtnCancel.get(), [self] {
    if (self) self->OnBtnCancel();
  });
}

void SViewSecondConfirmCore::Show(const std::string& msg, Action callbackOk, Action callbackCancel,
                                  SECOND_CONFIRM_TYPE_CORE type, const std::string& title,
                                  const std::string& btnSureTxt, const std::string& btnCancelTxt, bool isFocusOk) {
  // An empty txtInfo marks a dialog whose children have not been looked up yet. Once it is found,
  // reuse skips InitView, which keeps the click handlers from being added a second time.
  if (!txtInfo) InitView();
  SetText(txtInfo, msg);
  SetText(txtTitle, title);
  SetText(txtBtnSure, btnSureTxt);
  SetText(txtBtnCancel, btnCancelTxt);
  ClearClipName(BtnSure);
  ClearClipName(BtnCancel);
  IsFocusOk = isFocusOk;
  Show(std::move(callbackOk), std::move(callbackCancel), type);
}

void SViewSecondConfirmCore::Show(Action callbackOk, Action callbackCancel, SECOND_CONFIRM_TYPE_CORE type) {
  CallbackSure = std::move(callbackOk);
  CallbackCancel = std::move(callbackCancel);
  em_type = type;
  float sureX;
  switch (type) {
    case SECOND_CONFIRM_TYPE_CORE::OK:
      if (BtnCancel) BtnCancel->SetActive(false);
      // With Cancel hidden, the OK button moves to the middle, x = 0 in its parent.
      sureX = 0;
      break;
    case SECOND_CONFIRM_TYPE_CORE::OK_CANCEL:
    case SECOND_CONFIRM_TYPE_CORE::Cancel:
      // Needed on reuse: the dialog may have been shown with the OK button alone before, which
      // left Cancel inactive.
      if (BtnCancel) BtnCancel->SetActive(true);
      sureX = kSureXWithCancel;
      break;
    default:
      // The script passes the layout as a plain int, so a value outside the enum can arrive. The
      // callbacks and em_type are then already set, and the buttons stay as they were.
      return;
  }
  if (GameObject* sure = BtnSure.get()) {
    // Just x depends on the layout; y and z keep the template's values.
    engine::Vector3 p = sure->transform()->localPosition();
    sure->transform()->set_localPosition({sureX, p.y, p.z});
  }
}

void SViewSecondConfirmCore::Start() { MatchParentCanvasToScreen(*this); }

void SViewSecondConfirmCore::OnEnable() { StartRoutine(WaitForSelectBtn()); }

engine::Routine SViewSecondConfirmCore::WaitForSelectBtn() {
  // OnEnable can run while the template is being instantiated, before Show has stored IsFocusOk
  // and looked up the buttons. One frame later both are in place.
  co_await engine::NextFrame{};
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) co_return;
  events->SetSelectedGameObject(IsFocusOk ? BtnSure.get() : BtnCancel.get());
}

// Takes the callback by value: the copy stays alive even if the callback destroys the dialog and
// its members with it.
void SViewSecondConfirmCore::Close(Action callback) {
  // The first press decides: the object stays until the end of the frame, and a later press would
  // run a callback again ("重连" twice means two requests in flight).
  if (closed) return;
  closed = true;
  engine::Ref<SViewSecondConfirmCore> self(this);
  // The object goes at the end of the frame; a callback that asks for the dialog again gets a new one.
  if (Ins == this) Ins.reset();
  if (callback) callback();
  // The callback may already have destroyed the dialog, so gameObject() is used only while the
  // handle still holds.
  if (self) engine::Object::Destroy(gameObject());
}

// The script can call this directly as well; the closed flag in Close covers both ways in.
void SViewSecondConfirmCore::OnBtnSure() { Close(CallbackSure); }
void SViewSecondConfirmCore::OnBtnCancel() { Close(CallbackCancel); }
