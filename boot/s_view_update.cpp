/*
 * Awake wires the buttons, Show stores the callback and picks the panel, and a click either quits
 * the application or uses up the callback. All three actions report through Record before they do
 * anything else that matters, so a quit is noted before the application is asked to end.
 */
#include "boot/s_view_update.h"

#include <utility>

#include "boot/boot_templates.h"
#include "engine/core/engine.h"
#include "engine/ui/event_system.h"
#include "foundation/data_log_manager_for_core.h"
#include "native/native_algorithm_api.h"

SViewUpdate::AnalyticsEvent SViewUpdate::Analytics;

namespace {
// The constant exists for its initializer: it registers the reset during static initialization,
// and the comma expression gives the value true.
[[maybe_unused]] const bool resetAdded =
    (engine::Engine::AddTestReset(3, "SViewUpdate::Analytics", [] { SViewUpdate::Analytics = nullptr; }), true);

void Select(engine::GameObject* go) {
  if (engine::EventSystem* events = engine::EventSystem::current()) events->SetSelectedGameObject(go);
}
}  // namespace

void SViewUpdate::OnCloned(const engine::CloneMap& map) {
  low.Remap(map);
  update.Remap(map);
  btn_go.Remap(map);
  btn_quit.Remap(map);
  btn_quit2.Remap(map);
}

void SViewUpdate::Awake() {
  engine::Ref<SViewUpdate> self(this);
  boot_ui::OnClick(btn_go.get(), [self] {
    if (self) self->OnContinueClick();
  });
  for (engine::GameObject* quit : {btn_quit.get(), btn_quit2.get()})
    boot_ui::OnClick(quit, [self] {
      if (self) self->OnQuitClick();
    });
}

void SViewUpdate::Record(const std::string& state) {
  const char* id = LOG_EVENT_ID_FOR_CORE::CHECK_VERSION;
  if (Analytics) Analytics(id, "state", state);
  // Sent whether or not an analytics service is connected.
  DataLogManagerForCore::Ins()->SendMsm(DATALOG_MSM_FOR_CORE::EVENT, {id, state});
}

void SViewUpdate::Show(bool isTooLow, Action callback) {
  Record("open");
  Callback = std::move(callback);
  // The two panels are switched as opposites, so a reused notice does not show both.
  if (low) low->SetActive(isTooLow);
  if (update) update->SetActive(!isTooLow);
  // The quit button has the first focus in both panels.
  Select(isTooLow ? btn_quit2.get() : btn_quit.get());
}

void SViewUpdate::OnQuitClick() {
  Record("quit");
  NativeAlgorithmAPI::QuitApp();
}

void SViewUpdate::OnContinueClick() {
  Record("continue");
  // Moved to a local so that `next` does not depend on this object after Destroy. A moved-from
  // std::function has no specified content, so Callback is cleared explicitly and a second click
  // finds nothing to run.
  Action next = std::move(Callback);
  Callback = nullptr;
  engine::Object::Destroy(gameObject());
  if (next) next();
}
