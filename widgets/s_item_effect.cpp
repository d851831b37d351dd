/*
 * Scales an item with tweens and manages a set of effect clones beside it. The state of
 * listEffects decides what Show does: while unset, clones are built from the template; once set,
 * they are just reactivated. Hide deactivates them without discarding the list, and OnDestroy
 * destroys them.
 */
#include "widgets/s_item_effect.h"

#include <stdexcept>

#include "engine/assets/skeleton_animation.h"
#include "engine/tween/tweens.h"

using engine::GameObject;
using engine::Ref;

namespace {
constexpr float kBigScale = 1.3f;
constexpr float kScaleTime = 0.3f;
}  // namespace

void SItemEffect::Show(bool big, int side, const std::vector<int>& array) {
  isBig = big;
  if (big) {
    // The scale is recorded before the tween starts, since Hide returns to it: an item at 2 grows
    // to 2.6 and shrinks back to 2.
    preScale = transform()->localScale();
    engine::Tweens::Scale(transform(), preScale * kBigScale, kScaleTime);
  }
  if (listEffects) {
    for (auto& clone : *listEffects)
      if (clone) clone->SetActive(true);
    return;
  }
  // An empty array leaves listEffects unset, so a later Show can still make the clones.
  if (array.empty()) return;
  if (!effectLight) throw std::invalid_argument("SItemEffect: effectLight is not set");
  if (!effectLight->GetComponent<engine::SkeletonAnimation>())
    throw std::invalid_argument("SItemEffect: effectLight has no SkeletonAnimation");

  // Set only after the template checks: a Show that throws must not count as having made the
  // clones.
  listEffects.emplace();
  const float itemY = transform()->localPosition().y;
  for (int v : array) {
    // A sibling of the item, so that the item's own scaling leaves it alone.
    GameObject* clone = engine::Instantiate(effectLight.get(), transform()->parent(), false);
    if (!clone) continue;
    clone->transform()->set_localPosition({0, itemY, 0});
    clone->transform()->set_localRotation(engine::Quaternion::Identity());
    clone->SetActive(true);
    listEffects->push_back(clone);
    // With side 1, the value 3 gives index 2: "chang", narrowed.
    PlayLighting(clone, v - side);
  }
}

void SItemEffect::PlayLighting(GameObject* obj, int index) {
  struct Look {
    const char* animation;
    bool narrow;   // local scale (0.9, 1, 1)
    bool flipped;  // local rotation (0, 180, 0)
  };
  Look look;
  switch (index) {
    case 0: look = {"duan", false, false}; break;
    case 1: look = {"zhong", false, false}; break;
    case 2: look = {"chang", true, false}; break;
    case -1: look = {"zhong", false, true}; break;
    case -2: look = {"chang", true, true}; break;
    // The clone stays active and in the list, with no animation chosen here.
    default: return;
  }
  auto* skeleton = obj->GetComponent<engine::SkeletonAnimation>();
  if (skeleton) skeleton->AnimationState().SetAnimation(0, look.animation, true);
  if (look.narrow) obj->transform()->set_localScale({0.9f, 1, 1});
  if (look.flipped) obj->transform()->set_localEulerAngles({0, 180, 0});
}

void SItemEffect::Hide() {
  // Without the isBig test, a Hide before the first enlarging Show would scale the item to a
  // preScale that was never recorded.
  if (isBig) engine::Tweens::Scale(transform(), preScale, kScaleTime);
  isBig = false;
  if (listEffects)
    for (auto& clone : *listEffects)
      if (clone) clone->SetActive(false);
}

void SItemEffect::OnDestroy() {
  engine::Tweens::Kill(transform());
  if (!listEffects) return;
  // The clones are siblings, not children, so they would outlive the item if not destroyed here.
  for (auto& clone : *listEffects)
    if (clone) engine::Object::Destroy(clone.get());
  listEffects->clear();
}
