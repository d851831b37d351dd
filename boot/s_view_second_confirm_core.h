// The shell's one confirm dialog (template "UI/ViewSecondConfirmCore"): a title, a message and
// one or two buttons, each running its callback and closing the dialog. ShowTips makes it on demand
// under the boot scene's "Launcher/UI_LOGO" and reuses it while it is open.
//
//   SViewSecondConfirmCore::ShowTips("网络连接失败", Reconnect, Quit, SECOND_CONFIRM_TYPE_CORE::OK_CANCEL,
//                                    "提示", "重试", "退出", true);
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "widgets/localized_text.h"

// The dialog's layouts: the OK button alone, or OK and Cancel (both values of the two-button
// layout give the same one).
enum class SECOND_CONFIRM_TYPE_CORE : int { OK = 0, OK_CANCEL = 1, Cancel = 2 };

class SViewSecondConfirmCore : public engine::Component {
 public:
  using Action = std::function<void()>;

  engine::Ref<LocalizedText> txtTitle;
  engine::Ref<LocalizedText> txtInfo;
  engine::Ref<LocalizedText> txtBtnSure;
  engine::Ref<LocalizedText> txtBtnCancel;
  engine::Ref<engine::GameObject> BtnSure;
  engine::Ref<engine::GameObject> BtnCancel;
  Action CallbackSure;
  Action CallbackCancel;

  // The boot scene's parent of the dialog.
  static constexpr const char* kParentPath = "Launcher/UI_LOGO";
  static constexpr const char* kTemplatePath = "UI/ViewSecondConfirmCore";
  // The OK button's x in the two-button layout (the Cancel button sits mirrored at the left).
  static constexpr float kSureXWithCancel = 206;

  static void ShowTips(const std::string& msg, Action callbackOk, Action callbackCancel, SECOND_CONFIRM_TYPE_CORE type,
                       const std::string& title, const std::string& btnSureTxt, const std::string& btnCancelTxt,
                       bool isFocusOk);
  // The open dialog, or null.
  static SViewSecondConfirmCore* Current() { return Ins.get(); }

  void OnBtnSure();
  void OnBtnCancel();

  SECOND_CONFIRM_TYPE_CORE type() const { return em_type; }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  void InitView();
  void Show(const std::string& msg, Action callbackOk, Action callbackCancel, SECOND_CONFIRM_TYPE_CORE type,
            const std::string& title, const std::string& btnSureTxt, const std::string& btnCancelTxt, bool isFocusOk);
  void Show(Action callbackOk, Action callbackCancel, SECOND_CONFIRM_TYPE_CORE type);
  engine::Routine WaitForSelectBtn();
  // Runs `callback` (when set), then closes the dialog.
  void Close(Action callback);

  bool IsFocusOk = false;
  bool closed = false;
  SECOND_CONFIRM_TYPE_CORE em_type = SECOND_CONFIRM_TYPE_CORE::OK_CANCEL;
  static engine::Ref<SViewSecondConfirmCore> Ins;
};
