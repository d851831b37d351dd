/*
 * Runs the consent pages by switching page objects on and off and moving the focus along with
 * them. Awake binds the buttons, Start brings up the base page, and Update then works out the
 * current page from which object is active, so there is no separate page variable. Show and
 * SetContentView open a text and measure how far it may scroll, which UpdateContain uses on later
 * frames. The view ends through OnClickOk, which destroys it, or through OnSecondConfirmQuit,
 * which asks the app to quit.
 */
#include "boot/view_privacy_protocol.h"

#include <algorithm>
#include <string>

#include "boot/boot_templates.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_rebuilder.h"
#include "foundation/data_log_manager_for_core.h"
#include "native/native_algorithm_api.h"

using engine::GameObject;
using engine::Input;
using engine::KeyCode::Backspace;
using engine::KeyCode::Escape;

namespace {
void Select(const engine::Ref<GameObject>& go) {
  if (engine::EventSystem* events = engine::EventSystem::current()) events->SetSelectedGameObject(go.get());
}
void SetActive(const engine::Ref<GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}
bool BackPressed() { return Input::GetKeyDown(Escape) || Input::GetKeyDown(Backspace); }
// A page of its own: the access record's page number of the agreement.
constexpr int kAccessPage = 2;
}  // namespace

// Redirects the object references through the clone's map. A reference field added to the class
// has to be added here too.
void ViewPrivacyProtocol::OnCloned(const engine::CloneMap& map) {
  for (auto* ref : {&viewBase, &viewProtocol, &viewSecondConfirm, &viewSecondTip, &DefaultSelected, &btnClose,
                    &btnSure, &btnSure2, &CanContain})
    ref->Remap(map);
  for (auto& item : ItemValue) item.Remap(map);
  ContentTrans.Remap(map);
}

void ViewPrivacyProtocol::Awake() {
  // The handlers hold this reference instead of a bare `this` and test it on each click, so a
  // click that comes after the view is gone does nothing.
  engine::Ref<ViewPrivacyProtocol> self(this);
  auto bind = [&](GameObject* button, void (ViewPrivacyProtocol::*op)()) {
    boot_ui::OnClick(button, [self, op] {
      if (self) (self.get()->*op)();
    });
  };
  auto at = [&](const char* path) -> GameObject* {
    engine::Transform* t = transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  };
  // The accept button is also the one focused on the base page, so confirming without moving the
  // focus accepts.
  bind(DefaultSelected.get(), &ViewPrivacyProtocol::OnClickOk);
  bind(at("Base/btn_disagree"), &ViewPrivacyProtocol::OnClickNot);
  bind(btnClose.get(), &ViewPrivacyProtocol::OnCloseBtn);
  bind(btnSure.get(), &ViewPrivacyProtocol::OnSecondConfirmQuit);
  bind(at("SecondConfirm/btn_return"), &ViewPrivacyProtocol::OnSecondConfirmClose);
  bind(btnSure2.get(), &ViewPrivacyProtocol::OnSecondConfirmQuit);
  bind(at("SecondTip/btn_return"), &ViewPrivacyProtocol::OnSecondConfirmClose);
  for (int page = 1; page <= 4; ++page)
    boot_ui::OnClick(at(("Base/links/btn_text" + std::to_string(page)).c_str()), [self, page] {
      if (self) self->Show(page);
    });
}

void ViewPrivacyProtocol::Start() {
  SetActive(viewBase, true);
  SetActive(viewProtocol, false);
  SetActive(viewSecondConfirm, false);
  SetActive(viewSecondTip, false);
  Select(DefaultSelected);
}

void ViewPrivacyProtocol::Update() {
  // Read once and tested against one page only, so a single press cannot open the tip page and
  // also confirm it in the same frame.
  const bool back = BackPressed();
  if (viewProtocol && viewProtocol->activeInHierarchy()) {
    if (!back) UpdateContain();
    else if (IsBackPage) Show(0);
  } else if ((viewSecondConfirm && viewSecondConfirm->activeInHierarchy()) ||
             (viewSecondTip && viewSecondTip->activeInHierarchy())) {
    // Back on either question page counts as the refusal, not as a return; two back presses from
    // the base page therefore quit.
    if (back) OnSecondConfirmQuit();
  } else if (back) {
    SetActive(viewBase, false);
    SetActive(viewSecondTip, true);
    Select(btnSure2);
  }
}

void ViewPrivacyProtocol::UpdateContain() {
  // A held key moves the text by StepY * PerStepY = 20 units per frame, so three frames of holding
  // down go from 0 to 60. With both arrows held, down wins.
  float direction = 0;
  if (Input::GetKey(engine::KeyCode::DownArrow)) direction = StepY;
  else if (Input::GetKey(engine::KeyCode::UpArrow)) direction = -StepY;
  if (direction == 0 || !ContentTrans) return;
  float offset = ContentTrans->localPosition().y + direction * PerStepY;
  // Raised to the top first, then lowered to the end: a text shorter than its viewport (a negative
  // end) sits at that end.
  offset = std::max(offset, 0.0f);
  offset = std::min(offset, MaxY);
  ContentTrans->set_localPosition({0, offset, 0});
}

void ViewPrivacyProtocol::Show(int type) {
  if (type == 0) {
    SetActive(viewBase, true);
    SetActive(viewProtocol, false);
    SetActive(viewSecondConfirm, false);
    Select(DefaultSelected);
  } else if (type >= 1 && type <= 4) {
    SetActive(viewBase, false);
    SetActive(viewProtocol, true);
    // Pages count from 1 and ItemValue from 0: page 3 shows ItemValue[2].
    SetContentView(type - 1);
  }
  IsBackPage = type > 0;
}

void ViewPrivacyProtocol::SetContentView(int index) {
  Select(btnClose);
  for (int i = 0; i < static_cast<int>(ItemValue.size()); ++i) {
    engine::RectTransform* item = ItemValue[i].get();
    if (!item) continue;
    item->gameObject()->SetActive(i == index);
    if (i != index) continue;
    // The text's own height first (it fits itself to its text), then the viewport's layout.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(item);
    auto* viewport = CanContain ? dynamic_cast<engine::RectTransform*>(CanContain->transform()) : nullptr;
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(viewport);
    SetActive(CanContain, true);
    if (ContentTrans) ContentTrans->set_localPosition({0, 0, 0});
    // The furthest scroll offset: a text 900 high in a viewport 600 high gives 300, at which its
    // last line meets the lower edge. Both heights are read after the rebuilds above, since
    // earlier ones could be stale.
    MaxY = item->rect().height - (viewport ? viewport->rect().height : 0);
  }
}

void ViewPrivacyProtocol::OnCloseBtn() {
  if (IsBackPage) Show(0);
}

void ViewPrivacyProtocol::OnClickNot() {
  SetActive(viewSecondConfirm, true);
  SetActive(viewBase, false);
  Select(btnSure);
}

// Serves the return buttons of both question pages, so it hides both whichever was open.
void ViewPrivacyProtocol::OnSecondConfirmClose() {
  SetActive(viewSecondConfirm, false);
  SetActive(viewSecondTip, false);
  SetActive(viewBase, true);
  Select(DefaultSelected);
}

void ViewPrivacyProtocol::OnClickOk() {
  if (accepted_) return;
  accepted_ = true;
  auto* log = DataLogManagerForCore::Ins();
  log->SendMsmImme(DATALOG_MSM_FOR_CORE::EVENT_IMME, {LOG_EVENT_ID_FOR_CORE::LOGE_PREVACY, "", "agree"});
  log->SendAccess({{"eveType", 2}, {"pageid", kAccessPage}});
  engine::PlayerPrefs::SetInt(kPreferenceKey, 1);
  engine::PlayerPrefs::Save();
  // Copied out because the member belongs to the object being destroyed; the preference is already
  // saved when the callback runs.
  std::function<void()> end = OnPrivacyEnd;
  engine::Object::Destroy(gameObject());
  if (end) end();
}

void ViewPrivacyProtocol::OnSecondConfirmQuit() {
  auto* log = DataLogManagerForCore::Ins();
  log->SendMsmImme(DATALOG_MSM_FOR_CORE::EVENT_IMME, {LOG_EVENT_ID_FOR_CORE::LOGE_PREVACY, "", "refuse"});
  log->SendAccess({{"eveType", 1}, {"pageid", kAccessPage}});
  NativeAlgorithmAPI::QuitApp();
}
