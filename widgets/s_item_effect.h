// Highlights an item: Show enlarges it to 1.3 times its scale over 0.3 s and shows lightning
// effects beside it, Hide undoes both. The lightning clones are made once, on the first Show that
// names them, as siblings of the item; later calls only show and hide the same clones.
//
//   auto* fx = item->AddComponent<SItemEffect>();
//   fx->effectLight = lightningTemplate;      // carries a SkeletonAnimation with "duan", "zhong", "chang"
//   fx->Show(true, 1, {1, 2, 3});             // three clones: "duan", "zhong", "chang"
//   fx->Hide();
#pragma once

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

class SItemEffect : public engine::Component {
 public:
  SItemEffect() = default;
  // A copy takes the template only: its clones, enlargement and remembered scale belong to the
  // original.
  SItemEffect(const SItemEffect& o) : Component(o), effectLight(o.effectLight) {}

  // The template of one lightning effect; it must carry an engine::SkeletonAnimation.
  engine::Ref<engine::GameObject> effectLight;

  // big: enlarge the item from its current scale. Clones made earlier are shown again and
  // `array` and `side` are not looked at; otherwise one clone is made per value v of `array`,
  // playing the animation chosen by v - side (0 "duan", 1 "zhong", 2 "chang"; -1 and -2 the
  // last two turned about y; any other value none). Clones are made only when the template is
  // there with its skeleton animation: else std::invalid_argument, and nothing is made.
  void Show(bool big, int side, const std::vector<int>& array);
  // Shrinks the item back to the scale the last enlarging Show found (only while it is enlarged)
  // and hides the clones.
  void Hide();

  // The lightning clones (destroyed ones read as none); null before any were made.
  const std::vector<engine::Ref<engine::GameObject>>* effects() const {
    return listEffects ? &*listEffects : nullptr;
  }

 protected:
  void OnDestroy() override;

 private:
  void PlayLighting(engine::GameObject* obj, int index);

  bool isBig = false;
  std::optional<std::vector<engine::Ref<engine::GameObject>>> listEffects;
  engine::Vector3 preScale;
};
