/*
 * Show resets the bar, stores the callback and notes the start time; SetProgress turns a step
 * count into a bar width and tweens to it. A progress that reaches its total also starts
 * FinishAfter, which ends the view. StartTime and MinUseTime link the two: without a Show before
 * it, MinUseTime is 0 and a finish waits just its own tween time. The child handles are found by
 * Init, which the operations that touch them call first, so they work before OnEnable has run.
 */
#include "boot/s_view_loading_core_wembra.h"

#include <utility>

#include "boot/s_view_match.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"

using engine::RectTransform;

namespace {
constexpr float kStripeStep = 0.02f;   // uv units per frame
constexpr float kMinShowSeconds = 3;   // a finished view stays at least this long after Show

RectTransform* RectAt(engine::Transform* t) { return dynamic_cast<RectTransform*>(t); }
}  // namespace

// The base call covers loadingImg. Each child handle declared in this class needs its own line
// here, so that a clone refers to its own children.
void SViewLoadingCoreWembra::OnCloned(const engine::CloneMap& map) {
  SViewLoadingCore::OnCloned(map);
  loading.Remap(map);
  loadingImgFront.Remap(map);
  TxtLoadingTips.Remap(map);
  tranMarkerPoint.Remap(map);
}

void SViewLoadingCoreWembra::Init() {
  if (isInit) return;
  // Set before the lookups, so a child missing from the template leaves a null handle and is not
  // searched for again; the users of the handles test for null.
  isInit = true;
  engine::Transform* track = transform()->Find("loadingbg");
  loading = RectAt(track);
  engine::Transform* bar = track ? track->Find("loading") : nullptr;
  loadingImg = RectAt(bar);
  engine::Transform* stripe = bar ? bar->Find("loading_front") : nullptr;
  loadingImgFront = stripe ? stripe->gameObject()->GetComponent<engine::RawImage>() : nullptr;
  engine::Transform* tips = transform()->Find("TextTips");
  TxtLoadingTips = tips ? tips->gameObject()->GetComponent<engine::Text>() : nullptr;
  tranMarkerPoint = transform()->Find("loadingbg/loading/marker");
}

void SViewLoadingCoreWembra::OnEnable() { Init(); }

void SViewLoadingCoreWembra::Update() {
  Init();
  // Bound to the frame rate on purpose: the stripe's speed is part of the look.
  if (engine::RawImage* stripe = loadingImgFront.get()) {
    engine::Rect uv = stripe->uvRect();
    // Fifty frames add up to a shift of 1.0. The value keeps falling until Show puts it back to 0.
    uv.x -= kStripeStep;
    stripe->set_uvRect(uv);
  }
}

SViewLoadingCore* SViewLoadingCoreWembra::Show(Action callBack) {
  Init();
  MatchParentCanvasToScreen(*this);
  if (RectTransform* bar = loadingImg.get()) bar->set_sizeDelta({0, bar->sizeDelta().y});
  if (engine::RawImage* stripe = loadingImgFront.get()) {
    engine::Rect uv = stripe->uvRect();
    uv.x = 0;
    stripe->set_uvRect(uv);
  }
  StartTime = engine::Time::time();
  Callback = std::move(callBack);
  // An empty text also hides the line's object, so no tips show until a caller sets some.
  SetTips("");
  MinUseTime = kMinShowSeconds;
  return this;
}

SViewLoadingCore* SViewLoadingCoreWembra::SetProgress(float progress, float total, float useTime) {
  Init();
  if (progress < 0 || total <= 0 || useTime < 0) return this;
  float ratio;
  if (progress >= total) {
    const float now = engine::Time::time();
    // Stretches the last tween to the end of the minimum time. Shown at 10 s and finished at 11 s
    // with useTime 0.5, the view has 1.5 s of its 3, so useTime becomes 3 - 11 + 10 = 2.
    if (now + useTime - StartTime < MinUseTime) useTime = MinUseTime - now + StartTime;
    // Started ahead of the null checks below, so the callback runs even when the template has no
    // bar to draw.
    StartRoutine(FinishAfter(useTime));
    ratio = 1;
  } else {
    // Counts the step in hand as nearly done: 3 of 10 gives 4 / 10 - 0.01 = 0.39. Below the total
    // the bar stops at 0.99, so a full bar means finished. 0 of 200 gives -0.005 and is shown as
    // 0.1.
    ratio = (progress + 1) / total - 0.01f;
    if (ratio >= 1) ratio = 0.99f;
    // The first step of a long boot would otherwise show an empty bar.
    if (ratio < 0) ratio = 0.1f;
  }
  RectTransform* track = loading.get();
  RectTransform* bar = loadingImg.get();
  if (!track || !bar) return this;
  const float trackWidth = track->rect().width;
  if (engine::RawImage* stripe = loadingImgFront.get()) {
    // The stripe gets the full track width, whatever the bar's width is at the moment.
    RectTransform* stripeRect = stripe->rectTransform();
    stripeRect->set_sizeDelta({trackWidth, stripeRect->sizeDelta().y});
  }
  // An earlier step's tween may still be running and would fight the new one over the bar's size.
  engine::Tweens::Kill(bar);
  // The bar's left inset is taken off at both ends: a track of 500 with an inset of 5 at ratio
  // 0.39 gives 0.39 * 490 = 191.1.
  const float width = ratio * (trackWidth - 2 * bar->offsetMin().x);
  engine::UiTweens::Size(bar, {width, bar->sizeDelta().y}, useTime);
  return this;
}

engine::Routine SViewLoadingCoreWembra::FinishAfter(float useTime) {
  co_await engine::WaitForSeconds{useTime};
  engine::Ref<SViewLoadingCoreWembra> self(this);
  // Callback is emptied before the call, so it runs once. The callback may destroy this view,
  // hence the test of self before any member is used again.
  if (Action done = std::exchange(Callback, nullptr)) done();
  if (!self) co_return;
  if (RectTransform* bar = loadingImg.get()) engine::Tweens::Kill(bar);
  engine::Object::Destroy(gameObject());
}

SViewLoadingCore* SViewLoadingCoreWembra::SetCallback(Action callBack) {
  // Also works after the finish has begun, because FinishAfter reads Callback when its wait is
  // over.
  Callback = std::move(callBack);
  return this;
}

SViewLoadingCore* SViewLoadingCoreWembra::SetTips(const std::string& tips) {
  Init();
  if (engine::Text* line = TxtLoadingTips.get()) {
    line->gameObject()->SetActive(!tips.empty());
    line->set_text(tips);
  }
  return this;
}

SViewLoadingCore* SViewLoadingCoreWembra::SetLoadingTips(const std::string& tips) { return SetTips(tips); }
