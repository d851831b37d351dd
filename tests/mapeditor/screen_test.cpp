// The editor screen on songs written by the test: second ticks and markers where the track puts
// them, picked times, the coin panel's seeded layout and counts, the preview's tiles and elements
// after stepped frames, and maps kept by the store under a hostile song name.
#include <cmath>

#include "editor_fixture.h"
#include "engine/assets/mesh_renderer.h"
#include "engine/assets/sprite_renderer.h"
#include "engine/core/random.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "mapeditor/imitate_data_toolkit.h"
#include "mapeditor/map_store.h"

namespace {

class ScreenTest : public EditorTest {};

TEST_F(ScreenTest, TicksStandAtEverySecondAndMarkersAtTheirTimes) {
  ViewAudioTrack* s = Editor(SilentSong("ticks", 3.5f));
  engine::Transform* ticks = s->tranTrackTime.get();
  ASSERT_EQ(ChildNames(ticks), (std::vector<std::string>{"0", "1", "2", "3"}));
  const float want[] = {7500, 3214.2856f, -1071.4287f, -5357.1426f};
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(static_cast<engine::RectTransform*>(ticks->GetChild(i))->anchoredPosition().y, want[i]) << i;

  SaveCoinsAt(s, 0);
  SaveCoinsAt(s, 1);
  // 0.52 s and 0.53 s (whose product with 100 falls just below 53) keep markers of their own.
  const float t52 = 0.52f, t53 = 0.53f;
  SaveCoinsAt(s, t52 / 3.5f);
  SaveCoinsAt(s, t53 / 3.5f);
  EXPECT_FLOAT_EQ(s->pickedTime(), 0.53f);
  engine::Transform* markers = Markers(s);
  EXPECT_EQ(ChildNames(markers), (std::vector<std::string>{"0", "350", "52", "53"}));
  EXPECT_FLOAT_EQ(markers->GetChild(0)->localPosition().x, -7500);
  EXPECT_FLOAT_EQ(markers->GetChild(1)->localPosition().x, 7500);
  ASSERT_EQ(s->clipdata.listData.size(), 4u);

  // Deleting one of them leaves the other's marker.
  s->trackClickListener->actionClickTrack(t52 / 3.5f);
  s->OnClickBtn_Delete();
  EXPECT_EQ(ChildNames(markers), (std::vector<std::string>{"0", "350", "53"}));
}

TEST_F(ScreenTest, PickedTimesRoundToHundredthsWithHalvesToEven) {
  struct Case {
    float length, process, picked;
  };
  for (const Case& c : {Case{200, 0.413f, 82.6f}, Case{8.5f, 0.25f, 2.12f}, Case{4, 0.5f, 2}}) {
    TearDown();
    SetUp();
    ViewAudioTrack* s = Editor(SilentSong("pick", c.length));
    EXPECT_EQ(s->pickedTime(), -1);
    s->trackClickListener->actionClickTrack(c.process);
    EXPECT_FLOAT_EQ(s->pickedTime(), c.picked) << c.length << " x " << c.process;
    EXPECT_TRUE(s->objBtnEdit->activeSelf());
  }
}

TEST_F(ScreenTest, ASongWithoutLengthDrawsNoTicksOrMarkers) {
  ViewAudioTrack* s = Editor(nullptr);
  EXPECT_EQ(s->tranTrackTime->childCount(), 0);
  SaveCoinsAt(s, 0.5f);
  EXPECT_EQ(Markers(s)->childCount(), 0);
}

TEST_F(ScreenTest, TypedCoinCountsAreBoundedAndSeededPlacesRepeat) {
  ViewAudioTrack* s = Editor(SilentSong("coins", 10));
  s->trackClickListener->actionClickTrack(0.5f);
  s->OnClickBtn_Edit();
  s->OnClickBtn_Edit_Gold();
  engine::Transform* gold = s->objViewGold->transform()->Find("Gold");
  auto* field = s->objViewGold->transform()->Find("InputField")->gameObject()->GetComponent<engine::InputField>();
  EXPECT_EQ(gold->childCount(), 1);
  struct Case {
    const char* text;
    int coins;
  };
  for (const Case& c : {Case{"5", 5}, Case{" +3 ", 3}, Case{"0", 0}, Case{"-4", 0}, Case{"abc", 0}, Case{"2x", 0},
                        Case{"99999999999999", ViewAudioTrack::kMaxPanelItems}}) {
    field->set_text(c.text);
    EXPECT_EQ(gold->childCount(), c.coins) << c.text;
  }
  // Opening the panel again does not connect the field twice: one layout per edit.
  s->OnClickBtn_Edit_Gold();
  engine::Random::InitState(7);
  std::vector<engine::Vector3> expected;
  for (int i = 0; i < 5; ++i) {
    const int x = engine::Random::Range(-300, 300), y = engine::Random::Range(-300, 300);
    expected.push_back({static_cast<float>(x), static_cast<float>(y), 0});
  }
  engine::Random::InitState(7);
  field->set_text("5");
  ASSERT_EQ(gold->childCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gold->GetChild(i)->localPosition(), expected[static_cast<size_t>(i)]) << i;

  // Saved and opened again, the panel shows exactly the stored coins.
  s->OnClickBtn_Edit_Save();
  s->trackClickListener->actionClickTrack(0.5f);
  s->OnClickBtn_Edit();
  ASSERT_EQ(gold->childCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gold->GetChild(i)->localPosition(), expected[static_cast<size_t>(i)]) << i;
}

TEST_F(ScreenTest, PreviewTilesLeapfrogAndElementsScrollToThePlayer) {
  ViewAudioTrack* s = Editor(SilentSong("preview", 20));
  ImitateMap* map = s->trackMap.get();
  map->fDistanceMap = 10;
  map->fMoveSpeed = 5;
  // An action at 4 s and a coin stored at panel position (-120, 45, 0).
  s->clipdata.AddElement(ElementInfo(1, 4, ElementActionInfo(4, 3).ToJson()));
  s->clipdata.AddElement(ElementInfo(2, 6, ElementGoldInfo(6, {{-120, 45, 0}}).ToJson()));
  s->clipdata.AddElement(ElementInfo(7, 8, "{}"));
  map->ResetScene();
  engine::Transform* content = map->tranContent.get();
  ASSERT_EQ(content->childCount(), 2);
  engine::Transform* action = content->GetChild(0);
  EXPECT_FLOAT_EQ(action->localPosition().z, 20);
  auto* icon = action->Find("icon")->gameObject()->GetComponent<engine::SpriteRenderer>();
  ASSERT_TRUE(icon->sprite());
  EXPECT_EQ(icon->sprite()->name, "3");
  const engine::Vector3 coin = content->GetChild(1)->GetChild(0)->localPosition();
  EXPECT_FLOAT_EQ(coin.x, -1.2f);
  EXPECT_FLOAT_EQ(coin.y, 0.45f);

  map->OnClickBtn_Play();
  test_support::StepFrames(12, 0.1f);
  EXPECT_NEAR(map->tranMap->localPosition().z, 14, 1e-4);
  EXPECT_NEAR(map->tranMapNext->localPosition().z, 4, 1e-4);
  test_support::StepFrames(28, 0.1f);
  EXPECT_NEAR(action->position().z - content->position().z + content->localPosition().z, 0, 1e-3);
  EXPECT_NEAR(content->localPosition().z, -20, 1e-3);

  // Paused, nothing moves; while the edit view is open, play does nothing.
  map->OnClickBtn_Play();
  const float z = content->localPosition().z;
  test_support::StepFrames(5, 0.1f);
  EXPECT_EQ(content->localPosition().z, z);
  s->trackClickListener->actionClickTrack(0.1f);
  s->OnClickBtn_Edit();
  map->OnClickBtn_Play();
  EXPECT_FALSE(map->playing());
  s->OnClickBtn_RePlayMap();
  EXPECT_TRUE(map->playing());
  EXPECT_TRUE(map->gameObject()->activeInHierarchy());
}

TEST_F(ScreenTest, MapsOfHostileSongNamesStayInTheStoreAndReload) {
  auto song = SilentSong("hostile", 5);
  song->name = "../../escape\n/x\0y";
  song->name += std::string("\0..", 3);
  {
    ViewAudioTrack* s = Editor(song);
    SaveCoinsAt(s, 0.5f);
  }
  const auto maps = dir() / "data" / "maps";
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir())) {
    if (!e.is_regular_file() || e.path().extension() == ".wav") continue;
    ++files;
    EXPECT_EQ(e.path().parent_path(), maps) << e.path();
  }
  EXPECT_EQ(files, 1);
  // A new screen on the same song finds the map and its marker again.
  RestartEngine();
  ViewAudioTrack* again = Editor(song);
  ASSERT_EQ(again->clipdata.listData.size(), 1u);
  EXPECT_FLOAT_EQ(again->clipdata.listData[0].timeNode, 2.5f);
  EXPECT_EQ(ChildNames(Markers(again)), std::vector<std::string>{"250"});
}

TEST_F(ScreenTest, AStoredMapOfManyElementsOpensWithOneMarkerForEachHundredth) {
  // Two thousand elements a hundredth apart, and a second element in each hundredth that shares
  // its marker: every marker is placed once, named by its hundredth.
  constexpr int kHundredths = 2'000;
  AudioClipTrackInfo stored;
  stored.name = "many";
  stored.time = 200;
  for (int i = 0; i < kHundredths; ++i) {
    stored.listData.emplace_back(2, static_cast<float>(i) / 100, "{}");
    stored.listData.emplace_back(3, (static_cast<float>(i) + 0.25f) / 100, "{}");
  }
  ImitateDataToolkit::SavePlayerDataByJSON("many", stored.ToJson());
  ViewAudioTrack* s = Editor(SilentSong("many", 1));
  engine::Transform* markers = Markers(s);
  ASSERT_EQ(markers->childCount(), kHundredths);
  for (int i : {0, 1, 1'234, kHundredths - 1}) {
    engine::GameObject* m = markers->GetChild(i)->gameObject();
    EXPECT_EQ(m->name(), std::to_string(i));
    EXPECT_EQ(m->GetComponent<engine::Image>()->color(), (engine::Color{1, 235.0f / 255, 4.0f / 255, 1})) << i;
  }
}

}  // namespace

namespace {

TEST_F(EditorTest, ThePreviewPlayerStandsOnTheGroundThatIsDrawnUnderEverything) {
  ViewAudioTrack* s = Editor(SilentSong("ground", 10));
  SaveCoinsAt(s, 0.5f);
  engine::Transform* preview = s->trackMap->transform();
  const engine::Transform* player = preview->Find("Player");
  ASSERT_TRUE(player);
  // The cube reaches half its height below its centre: its feet touch the ground at 0.
  EXPECT_NEAR(player->localPosition().y - player->localScale().y / 2, 0.0f, 1e-6f);
  const int ground = s->trackMap->tranMap->gameObject()->GetComponent<engine::MeshRenderer>()->sortingOrder;
  EXPECT_EQ(s->trackMap->tranMapNext->gameObject()->GetComponent<engine::MeshRenderer>()->sortingOrder, ground);
  std::vector<engine::MeshRenderer*> standing{player->gameObject()->GetComponent<engine::MeshRenderer>()};
  engine::Transform* content = s->trackMap->tranContent.get();
  ASSERT_EQ(content->childCount(), 1);
  engine::Transform* coins = content->GetChild(0);
  for (int i = 0; i < coins->childCount(); ++i) standing.push_back(coins->GetChild(i)->gameObject()->GetComponent<engine::MeshRenderer>());
  ASSERT_EQ(standing.size(), 2u);
  for (engine::MeshRenderer* r : standing) {
    ASSERT_TRUE(r);
    EXPECT_LT(ground, r->sortingOrder) << r->gameObject()->name();
  }
  // A coin placed at the panel player's feet lies on the ground.
  EXPECT_NEAR(coins->localPosition().y + (-80.0f / 100), 0.0f, 1e-6f);
}

}  // namespace
