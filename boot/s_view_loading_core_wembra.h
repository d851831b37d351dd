// The loading view of the boot screens (template "UI/ViewLoadingWembra"): a track "loadingbg" with
// the bar "loading" in it, a scrolling stripe "loading_front" in the bar, a marker at the bar's end
// and the tips line "TextTips". Once finished (a progress that reaches its total) it waits until it
// has been shown for at least 3 s, runs its callback and destroys itself.
#pragma once

#include "boot/s_view_loading_core.h"
#include "engine/core/routine.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

class SViewLoadingCoreWembra : public SViewLoadingCore {
 public:
  // The bar's track.
  engine::Ref<engine::RectTransform> loading;
  // The stripe inside the bar.
  engine::Ref<engine::RawImage> loadingImgFront;
  engine::Ref<engine::Text> TxtLoadingTips;
  // The bar's end marker, looked up for callers.
  engine::Ref<engine::Transform> tranMarkerPoint;

  SViewLoadingCore* Show(Action callBack) override;
  SViewLoadingCore* SetProgress(float progress, float total, float useTime) override;
  SViewLoadingCore* SetCallback(Action callBack) override;
  SViewLoadingCore* SetTips(const std::string& tips) override;
  SViewLoadingCore* SetLoadingTips(const std::string& tips) override;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  // Looks the children up, once.
  void Init();
  // Waits `useTime` seconds of game time, runs the callback and destroys the view.
  engine::Routine FinishAfter(float useTime);

  float StartTime = 0;
  Action Callback;
  float MinUseTime = 0;
  bool isInit = false;
};
