// The loading view as its callers see it: a progress bar with a tips line, shown behind the logo
// during start-up and finished by the hot-update logic. Every operation returns the view, so that
// calls chain; the base does nothing (SViewLoadingCoreWembra is the one that draws).
//
//   view->Show([] { StartGame(); })->SetProgress(3, 10, 0.5f);
//   view->SetProgress(10, 10, 0.5f);   // fills, waits the rest of the minimum time, runs the callback
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

class SViewLoadingCore : public engine::Component {
 public:
  using Action = std::function<void()>;

  // The bar whose width shows the progress.
  engine::Ref<engine::RectTransform> loadingImg;

  virtual SViewLoadingCore* Show(Action callBack);
  virtual SViewLoadingCore* SetProgress(float progress, float total, float useTime);
  virtual SViewLoadingCore* SetCallback(Action callBack);
  virtual SViewLoadingCore* SetTips(const std::string& tips);
  virtual SViewLoadingCore* SetLoadingTips(const std::string& tips);

 protected:
  void OnCloned(const engine::CloneMap& map) override { loadingImg.Remap(map); }
};
