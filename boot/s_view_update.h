// The update notice (template "UI/ViewVersionUpdate"): "too low" (the installed version can no
// longer be used; quitting is the only way out) or "update" (a newer version is offered; the player
// quits or goes on). Every open, quit and continue goes to the analytics service and the usage log.
//
//   auto* notice = engine::Instantiate(engine::Resources::Load("UI/ViewVersionUpdate"), parent)
//                      ->GetComponent<SViewUpdate>();
//   notice->Show(false, [] { GoOn(); });
#pragma once

#include <functional>
#include <string>

#include "engine/core/game_object.h"

class SViewUpdate : public engine::Component {
 public:
  using Action = std::function<void()>;
  // An event of the analytics service with one text attribute (event id, attribute, value). The
  // launcher connects the service at start-up; empty: the service is not there.
  using AnalyticsEvent = std::function<void(const std::string&, const std::string&, const std::string&)>;
  static AnalyticsEvent Analytics;

  engine::Ref<engine::GameObject> low;
  engine::Ref<engine::GameObject> update;
  engine::Ref<engine::GameObject> btn_go;
  engine::Ref<engine::GameObject> btn_quit;
  engine::Ref<engine::GameObject> btn_quit2;

  void Show(bool isTooLow, Action callback);
  void OnQuitClick();
  void OnContinueClick();

 protected:
  // Connects the template's buttons to the operations.
  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  static void Record(const std::string& state);

  Action Callback;
};
