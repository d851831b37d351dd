// The privacy agreement of the first start (template "UI/PrivacyProtocolView"), worked with a
// remote control's arrow and back keys. Pages:
//   base page      the summary; its links open the text pages, "agree" accepts, "disagree" asks again
//   text page      one of four agreement texts, scrolled by holding the up and down arrows; back
//                  returns to the base page
//   confirmation   after "disagree": quit or return
//   tip page       the back key on the base page: quit or return
// Accepting stores the preference "privacy" (1), records the consent, destroys the view and runs
// OnPrivacyEnd; a confirmed refusal records it and asks the Android part to quit.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

class ViewPrivacyProtocol : public engine::Component {
 public:
  static constexpr const char* kPreferenceKey = "privacy";

  engine::Ref<engine::GameObject> viewBase;
  engine::Ref<engine::GameObject> viewProtocol;
  engine::Ref<engine::GameObject> viewSecondConfirm;
  engine::Ref<engine::GameObject> viewSecondTip;
  engine::Ref<engine::GameObject> DefaultSelected;
  engine::Ref<engine::GameObject> btnClose;
  engine::Ref<engine::GameObject> btnSure;
  engine::Ref<engine::GameObject> btnSure2;
  // The agreement texts, one per text page.
  std::vector<engine::Ref<engine::RectTransform>> ItemValue;
  // The viewport in which a text scrolls.
  engine::Ref<engine::GameObject> CanContain;
  engine::Ref<engine::RectTransform> ContentTrans;
  std::function<void()> OnPrivacyEnd;

  // 0: the base page; 1 to 4: the text page with that text.
  void Show(int type);
  void OnClickOk();
  void OnClickNot();
  void OnCloseBtn();
  void OnSecondConfirmClose();
  void OnSecondConfirmQuit();

  float maxY() const { return MaxY; }
  bool isBackPage() const { return IsBackPage; }

 protected:
  // Connects the template's buttons to the operations.
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  void UpdateContain();
  void SetContentView(int index);

  float StepY = 1;
  float PerStepY = 20;
  float MaxY = 0;
  bool IsBackPage = false;
  bool accepted_ = false;  // a second press in the frame of the first finds the view going
};
