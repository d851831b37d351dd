/*
 * Steps the effects frame by frame and checks what they look like, and which objects still exist,
 * at exact moments. A frame is 0.1 s of game time at normal time scale, and a component starts in
 * the first frame after it is added, so a wait or drain begun at the start has run n - 1 steps
 * after n frames. Tests that expect an object to vanish hold it in a Ref, which turns false once
 * the object is destroyed. The countdown and item fixtures build their objects anew for each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "effects_fixture.h"
#include "engine/assets/skeleton_animation.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "widgets/s_effect.h"
#include "widgets/s_effect_countdown_circle.h"
#include "widgets/s_item_effect.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using effects_test::ExpectNear;

namespace {

class SEffectTest : public effects_test::EffectsTest {};

TEST_F(SEffectTest, TheObjectGoesAfterUseTimeOfGameTime) {
  Ref<GameObject> go = GameObject::Create("Burst");
  go->AddComponent<SEffect>()->useTime = 1.0f;
  Frames(10);  // starts in the first frame; 0.9 s have run since
  EXPECT_TRUE(go);
  Frames(1);
  EXPECT_FALSE(go);
}

TEST_F(SEffectTest, TheWaitIsReadWhenItStartsAndRunsOnScaledTime) {
  Ref<GameObject> go = GameObject::Create("Burst");
  auto* fx = go->AddComponent<SEffect>();
  fx->useTime = 1.0f;
  Frames(1);
  fx->useTime = 100;  // too late: the routine has its time
  // From here a frame is worth 0.05 s, so the 1 s wait needs 20 more frames: 19 give 0.95 s and
  // the next one ends it.
  engine::Time::set_timeScale(0.5f);
  Frames(19);  // 0.95 s of game time since the start
  EXPECT_TRUE(go);
  Frames(1);
  EXPECT_FALSE(go);
}

TEST_F(SEffectTest, NoPositiveTimeKeepsTheObjectForGood) {
  for (float t : {0.0f, -1.0f, -0.001f}) {
    SCOPED_TRACE(t);
    test_support::FreshEngine();
    Ref<GameObject> go = GameObject::Create("Burst");
    auto* fx = go->AddComponent<SEffect>();
    fx->useTime = t;
    Frames(1);
    fx->useTime = 0.1f;  // read only at the start
    // This is about 10 s, far beyond the 0.1 s set above, so a wait that read the field again
    // would have removed the object.
    Frames(100);
    EXPECT_TRUE(go);
  }
}

class CountdownTest : public effects_test::EffectsTest {
 protected:
  // A countdown ring whose image sits on a child of its object.
  SEffectCountdownCircle* MakeRing(float useTime) {
    ring = UiObject("Countdown");
    image = UiObject("Ring", ring->transform())->AddComponent<engine::Image>();
    image->set_type(engine::Image::Type::Filled);
    // Starts away from full, so that a fill of 1 later proves the countdown refilled the image
    // itself.
    image->set_fillAmount(0.4f);
    auto* c = ring->AddComponent<SEffectCountdownCircle>();
    c->UseTime = useTime;
    c->LinkImg = image;
    return c;
  }
  // What is left of the fill when a share s of the drain has run, under the default ease (OutQuad).
  static float Left(float share) { return (1 - share) * (1 - share); }

  Ref<GameObject> ring;
  // A plain pointer to a component on a child of ring, so it must not be read after ring is
  // destroyed.
  engine::Image* image = nullptr;
};

TEST_F(CountdownTest, DrainsFromFullWithTheDefaultEaseThenRemovesItsObject) {
  MakeRing(1.0f);
  Frames(1);  // starts: full, the drain steps from the next frame
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  Frames(5);
  // Half of the 1 s drain has run, so a quarter of the fill is left: (1 - 0.5) squared is 0.25.
  // Four frames later it is 0.01.
  EXPECT_NEAR(image->fillAmount(), Left(0.5f), 1e-4f);
  Frames(4);
  EXPECT_NEAR(image->fillAmount(), Left(0.9f), 1e-4f);
  EXPECT_TRUE(ring);
  Frames(1);
  EXPECT_FALSE(ring);
}

TEST_F(CountdownTest, SetUseTimeDuringADrainRefillsAndTheKilledDrainDestroysNothing) {
  auto* c = MakeRing(1.0f);
  Frames(6);
  ASSERT_NEAR(image->fillAmount(), Left(0.5f), 1e-4f);
  // Half of the first drain is done. The new one starts from full and must replace the old one,
  // whose end would otherwise remove the object five frames from now.
  c->SetUseTime(2.0f);
  EXPECT_EQ(c->UseTime, 2.0f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  Frames(6);  // past the end of the first drain
  EXPECT_TRUE(ring);
  // Six steps of 0.1 s are 0.3 of the new 2 s, which leaves 0.49. The object then lasts until step
  // 20.
  EXPECT_NEAR(image->fillAmount(), Left(0.3f), 1e-4f);
  Frames(13);
  EXPECT_TRUE(ring);
  Frames(1);
  EXPECT_FALSE(ring);
}

TEST_F(CountdownTest, SetUseTimeBeforeTheStartRunsTwoDrainsAndTheFirstToEndRemovesTheObject) {
  auto* c = MakeRing(1.0f);
  c->SetUseTime(3.0f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  Frames(1);  // the first drain steps once, then the start refills and begins a second one
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 2);
  Frames(28);  // the first drain has run 2.9 s
  EXPECT_TRUE(ring);
  // The first drain reaches 3.0 s here and removes the object, although the second, begun one
  // frame later, is only at 2.9 s.
  Frames(1);
  EXPECT_FALSE(ring);
}

TEST_F(CountdownTest, ADestroyedImageEndsTheDrainWithoutRemovingTheObject) {
  MakeRing(1.0f);
  Frames(3);
  // Destroys the child that carries the image, not the ring. The drain must stop without running
  // its final step, the one that removes the object.
  engine::Object::Destroy(image->gameObject());
  Frames(20);
  EXPECT_TRUE(ring);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

TEST_F(CountdownTest, WithoutAnImageTheDrainFailsClearly) {
  Ref<GameObject> go = UiObject("Countdown");
  auto* c = go->AddComponent<SEffectCountdownCircle>();
  c->UseTime = 0.1f;
  {
    engine::Console::Capture capture;
    // The failure at the start is logged by the engine and does not escape from Frames, whereas
    // the direct SetUseTime call below throws to its caller.
    Frames(5);
    EXPECT_FALSE(capture.texts(engine::LogType::Error).empty());
  }
  EXPECT_TRUE(go);
  EXPECT_THROW(c->SetUseTime(1.0f), engine::MissingReferenceException);
}

TEST_F(CountdownTest, ACopiedRingDrainsItsOwnImage) {
  MakeRing(1.0f);
  GameObject* copy = engine::Instantiate(ring.get());
  auto* copied = copy->GetComponent<SEffectCountdownCircle>();
  engine::Image* ownImage = copy->transform()->Find("Ring")->gameObject()->GetComponent<engine::Image>();
  // Copying redirects a reference that points inside the copied hierarchy, so LinkImg leads to the
  // copy's child and not to the original's.
  EXPECT_EQ(copied->LinkImg.get(), ownImage);
  // With the original gone, the fill checked below can only come from the copy's own drain, which
  // starts in the next frame and has then run five steps.
  engine::Object::Destroy(ring.get());
  Frames(6);
  EXPECT_NEAR(ownImage->fillAmount(), Left(0.5f), 1e-4f);
}

// The item sits under a row because its clones become its siblings; tests count the row's children
// to see what was made or left behind.
class ItemEffectTest : public effects_test::EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    auto data = std::make_shared<engine::SkeletonData>(
        engine::SkeletonData{"lightning", {{"duan", 0.4f}, {"zhong", 0.6f}, {"chang", 0.8f}}});
    lightning = GameObject::Create("Lightning");
    lightning->AddComponent<engine::SkeletonAnimation>(data);
    lightning->transform()->set_localScale({2, 2, 2});
    // The template is inactive, so a clone found active shows that Show switched it on. Its scale
    // of 2 likewise tells an untouched clone scale from one that was set.
    lightning->SetActive(false);
    row = GameObject::Create("Row");
    item = GameObject::Create("Item", row->transform());
    item->transform()->set_localPosition({40, 7, 3});
    fx = item->AddComponent<SItemEffect>();
    fx->effectLight = lightning;
    // Gets the item's first frame out of the way, so that frames counted in the tests belong to
    // Show and Hide.
    Frames(1);
  }
  static std::string AnimationOf(GameObject* clone) {
    return clone->GetComponent<engine::SkeletonAnimation>()->AnimationName();
  }
  Vector3 Scale() const { return item->transform()->localScale(); }

  GameObject* lightning = nullptr;
  GameObject* row = nullptr;
  GameObject* item = nullptr;
  SItemEffect* fx = nullptr;
};

TEST_F(ItemEffectTest, ShowEnlargesTheItemAndHideShrinksItBack) {
  fx->Show(true, 0, {});
  Frames(3);  // 0.3 s
  ExpectNear(Scale(), {1.3f, 1.3f, 1.3f});
  fx->Hide();
  Frames(3);
  ExpectNear(Scale(), {1, 1, 1});
}

TEST_F(ItemEffectTest, LightningClonesAreSiblingsPlayingTheAnimationOfTheirValue) {
  fx->Show(false, 1, {1, 2, 3, 0, -1, 5});
  const auto* clones = fx->effects();
  ASSERT_NE(clones, nullptr);
  ASSERT_EQ(clones->size(), 6u);
  struct Want {
    const char* animation;
    Vector3 scale;
    Vector3 euler;
  };
  // Show's second argument is subtracted from each value. The size of the difference picks the
  // animation (0, 1 or 2), and a negative one turns the clone by 180 degrees about y. A difference
  // of 2 also replaces the template's scale.
  const Want want[] = {
      {"duan", {2, 2, 2}, {0, 0, 0}},        // 1 - 1 = 0
      {"zhong", {2, 2, 2}, {0, 0, 0}},       // 1
      {"chang", {0.9f, 1, 1}, {0, 0, 0}},    // 2
      {"zhong", {2, 2, 2}, {0, 180, 0}},     // -1
      {"chang", {0.9f, 1, 1}, {0, 180, 0}},  // -2
      {"", {2, 2, 2}, {0, 0, 0}},            // 4: none
  };
  for (size_t i = 0; i < clones->size(); ++i) {
    SCOPED_TRACE(i);
    GameObject* clone = (*clones)[i].get();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->transform()->parent(), row->transform());
    EXPECT_TRUE(clone->activeSelf());
    // Of the item's position (40, 7, 3) the clones take only the height.
    ExpectNear(clone->transform()->localPosition(), {0, 7, 0});
    EXPECT_EQ(AnimationOf(clone), want[i].animation);
    ExpectNear(clone->transform()->localScale(), want[i].scale);
    ExpectNear(clone->transform()->localEulerAngles(), want[i].euler, 1e-3f);
    // The last row expects no animation, so there is no playing track whose loop flag could be
    // read.
    if (*want[i].animation) {
      EXPECT_TRUE(clone->GetComponent<engine::SkeletonAnimation>()->AnimationState().GetCurrent(0)->loop);
    }
  }
  EXPECT_FALSE(lightning->activeSelf());
}

TEST_F(ItemEffectTest, ClonesAreMadeOnceAndOnlyShownAndHiddenAfterwards) {
  fx->Show(false, 0, {0, 1});
  const auto* clones = fx->effects();
  ASSERT_EQ(clones->size(), 2u);
  GameObject* first = (*clones)[0].get();
  fx->Hide();
  // Hide deactivates the clones and does not destroy them, which is why first may still be used
  // here and after the next Show.
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE((*clones)[1]->activeSelf());
  fx->Show(false, 2, {2, 2, 2});  // another array and side: the same clones, first animations
  ASSERT_EQ(fx->effects()->size(), 2u);
  EXPECT_EQ((*fx->effects())[0].get(), first);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(AnimationOf(first), "duan");
  EXPECT_EQ(row->transform()->childCount(), 3);  // the item and its two clones
}

TEST_F(ItemEffectTest, EmptyOrMissingValuesMakeNoClones) {
  fx->Show(false, 0, {});
  // An empty list leaves effects() null and does not use up the one-time creation, so the next
  // Show with values still makes its clone.
  EXPECT_EQ(fx->effects(), nullptr);
  fx->Show(false, 0, {1});
  EXPECT_EQ(fx->effects()->size(), 1u);
}

TEST_F(ItemEffectTest, AShowThatDoesNotEnlargeForgetsTheEnlargement) {
  fx->Show(true, 0, {});
  Frames(3);
  fx->Show(false, 0, {});
  fx->Hide();
  Frames(5);
  // The second Show drops the scale that Hide would return to, so the item stays at 1.3.
  ExpectNear(Scale(), {1.3f, 1.3f, 1.3f});
}

TEST_F(ItemEffectTest, TwoEnlargingShowsGrowTwiceAndHideReturnsToTheSecondStart) {
  fx->Show(true, 0, {});
  Frames(3);
  fx->Show(true, 0, {});
  Frames(3);
  // Each enlargement multiplies the scale found at that moment: 1.3 x 1.3 = 1.69. Hide knows only
  // the latest starting scale, so it goes back to 1.3 and not to 1.
  ExpectNear(Scale(), {1.69f, 1.69f, 1.69f});
  fx->Hide();
  Frames(3);
  ExpectNear(Scale(), {1.3f, 1.3f, 1.3f});
}

TEST_F(ItemEffectTest, HideBeforeAnyShowDoesNothing) {
  fx->Hide();
  Frames(5);
  ExpectNear(Scale(), {1, 1, 1});
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  EXPECT_EQ(fx->effects(), nullptr);
}

TEST_F(ItemEffectTest, DestroyingTheItemStopsItsTweenAndTakesItsClones) {
  fx->Show(true, 0, {0, 1});
  // Copies of the references, because the item's own list goes with the item.
  Ref<GameObject> a = (*fx->effects())[0];
  Ref<GameObject> b = (*fx->effects())[1];
  Frames(1);
  engine::Object::Destroy(b.get());  // one clone already gone
  Frames(1);
  // The enlargement is still under way and one clone is already dead. The clones are siblings, so
  // destroying the item does not reach them through the hierarchy; the effect has to remove them,
  // while the shared template stays.
  engine::Object::Destroy(item);
  Frames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  EXPECT_EQ(row->transform()->childCount(), 0);
  EXPECT_TRUE(lightning->alive());
}

TEST_F(ItemEffectTest, ClonesDestroyedElsewhereAreSkipped) {
  fx->Show(false, 0, {0, 1});
  Ref<GameObject> gone = (*fx->effects())[0];
  engine::Object::Destroy(gone.get());
  Frames(1);
  fx->Hide();
  // The dead clone keeps its slot and is not made again, so the survivor is still at index 1 and
  // is shown although this list has one value.
  fx->Show(false, 0, {0});
  EXPECT_TRUE((*fx->effects())[1]->activeSelf());
}

TEST_F(ItemEffectTest, ABadTemplateMakesNothing) {
  GameObject* plain = GameObject::Create("Plain");
  fx->effectLight = plain;
  // Plain has no SkeletonAnimation, which is refused just like the null template below.
  EXPECT_THROW(fx->Show(true, 0, {0}), std::invalid_argument);
  EXPECT_EQ(fx->effects(), nullptr);
  fx->effectLight = nullptr;
  EXPECT_THROW(fx->Show(false, 0, {0}), std::invalid_argument);
  EXPECT_EQ(fx->effects(), nullptr);
  // The one child is the item itself: neither failed Show left a clone behind, and a valid
  // template afterwards still works.
  EXPECT_EQ(row->transform()->childCount(), 1);
  fx->effectLight = lightning;
  fx->Show(false, 0, {0});
  EXPECT_EQ(fx->effects()->size(), 1u);
}

TEST_F(ItemEffectTest, ACopiedItemMakesClonesOfItsOwn) {
  fx->Show(false, 0, {0});
  GameObject* copy = engine::Instantiate(item, row->transform());
  auto* copyFx = copy->GetComponent<SItemEffect>();
  EXPECT_EQ(copyFx->effects(), nullptr);
  // The template lies outside the copied object, so both items share it, whereas the list of
  // clones is not carried over.
  EXPECT_EQ(copyFx->effectLight.get(), lightning);
  copyFx->Show(false, 0, {1});
  ASSERT_EQ(copyFx->effects()->size(), 1u);
  EXPECT_NE((*copyFx->effects())[0].get(), (*fx->effects())[0].get());
}

}  // namespace
