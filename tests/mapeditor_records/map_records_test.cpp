// The song map's element list: identity by exact time, time order, replacing, deleting, and the
// hand-over of the whole map to the store after every added element.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "mapeditor/imitate_data_toolkit.h"
#include "mapeditor/map_records.h"
#include "mapeditor/map_store.h"
#include "tests/mapeditor_records/map_test_support.h"

namespace {

class SongMapTest : public MapRecordsTest {
 protected:
  SongMapTest() { song.name = "song"; song.time = 200; }

  std::vector<float> Times() const {
    std::vector<float> t;
    for (const ElementInfo& e : song.listData) t.push_back(e.timeNode);
    return t;
  }
  // The map as the store keeps it now.
  std::optional<AudioClipTrackInfo> Stored() const { return ImitateDataToolkit::LoadPlayerDataByJSON(song.name); }

  AudioClipTrackInfo song;
};

TEST_F(SongMapTest, ElementsAreKeptInTimeOrder) {
  song.AddElement(ElementInfo(1, 3.5f, "a"));
  song.AddElement(ElementInfo(2, 1.25f, "b"));
  song.AddElement(ElementInfo(3, 2, "c"));
  EXPECT_EQ(Times(), (std::vector<float>{1.25f, 2, 3.5f}));
  EXPECT_EQ(song.listData[0].data, "b");
}

TEST_F(SongMapTest, SameTimeReplacesInPlaceWhateverTheType) {
  song.AddElement(ElementInfo(1, 1, "first"));
  song.AddElement(ElementInfo(2, 2, "coins"));
  song.AddElement(ElementInfo(1, 3, "third"));
  song.AddElement(ElementInfo(3, 2, "wall"));
  ASSERT_EQ(song.listData.size(), 3u);
  EXPECT_EQ(Times(), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(song.listData[1].type, 3);
  EXPECT_EQ(song.listData[1].data, "wall");
}

TEST_F(SongMapTest, ReplacingLeavesAnUnsortedListAsItIs) {
  // A list put together by hand (or read from a file) out of order: a replacement takes the place
  // of the element; only an addition sorts.
  song.listData = {ElementInfo(1, 5, "five"), ElementInfo(1, 4, "four")};
  song.AddElement(ElementInfo(2, 5, "new five"));
  EXPECT_EQ(Times(), (std::vector<float>{5, 4}));
  song.AddElement(ElementInfo(2, 4.5f, "x"));
  EXPECT_EQ(Times(), (std::vector<float>{4, 4.5f, 5}));
}

TEST_F(SongMapTest, EqualTimesInAHandMadeListKeepTheirOrderWhenSorted) {
  song.listData = {ElementInfo(1, 2, "a"), ElementInfo(1, 1, "b"), ElementInfo(1, 2, "c")};
  song.AddElement(ElementInfo(1, 0.5f, "d"));
  ASSERT_EQ(song.listData.size(), 4u);
  EXPECT_EQ(song.listData[2].data, "a");
  EXPECT_EQ(song.listData[3].data, "c");
  EXPECT_EQ(song.TryGetElement(2), 2);  // the first of the two
}

TEST_F(SongMapTest, TimesALastBitApartAreDifferentElements) {
  const float apart = std::nextafter(12.35f, 13.0f);
  song.AddElement(ElementInfo(1, 12.35f, "a"));
  song.AddElement(ElementInfo(1, apart, "b"));
  EXPECT_EQ(Times(), (std::vector<float>{12.35f, apart}));
  // And so they stay in the store.
  const std::optional<AudioClipTrackInfo> stored = Stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->listData.size(), 2u);
  EXPECT_EQ(stored->TryGetElement(apart), 1);
}

TEST_F(SongMapTest, TryGetElementFindsExactTimesOnly) {
  song.AddElement(ElementInfo(2, 1.5f, "x"));
  std::optional<ElementInfo> info;
  EXPECT_TRUE(song.TryGetElement(1.5f, info));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->type, 2);
  EXPECT_EQ(info->data, "x");
  EXPECT_EQ(song.TryGetElement(1.5f), 0);
  EXPECT_FALSE(song.TryGetElement(std::nextafter(1.5f, 2.0f), info));
  EXPECT_FALSE(info);
  EXPECT_EQ(song.TryGetElement(1.49f), -1);
  EXPECT_EQ(song.TryGetElement(std::numeric_limits<float>::quiet_NaN()), -1);
}

TEST_F(SongMapTest, DeleteRemovesTheElementAndDoesNotTellTheStore) {
  song.AddElement(ElementInfo(1, 1, "a"));
  song.AddElement(ElementInfo(1, 2, "b"));
  song.DeleteElement(7);  // not in the map: nothing changes
  EXPECT_EQ(Times(), (std::vector<float>{1, 2}));
  song.DeleteElement(1);
  EXPECT_EQ(Times(), (std::vector<float>{2}));
  // The store keeps the map as it was last saved.
  const std::optional<AudioClipTrackInfo> stored = Stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->listData.size(), 2u);
}

TEST_F(SongMapTest, EveryAddHandsTheWholeMapToTheStore) {
  EXPECT_FALSE(Stored());
  song.AddElement(ElementInfo(1, 12, ElementActionInfo(12, 3).ToJson()));
  EXPECT_EQ(MapRecordsTest::ReadAll(MapStore::PathOf("song")),
            "{\"name\":\"song\",\"time\":200,\"listData\":[{\"type\":1,\"timeNode\":12,"
            "\"data\":\"{\\\"TimeNode\\\":12,\\\"ActionId\\\":3}\"}]}");
  song.AddElement(ElementInfo(1, 12, ElementActionInfo(12, 4).ToJson()));  // a replacement saves too
  const std::optional<AudioClipTrackInfo> stored = Stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->ToJson(), song.ToJson());
  EXPECT_EQ(ElementActionInfo::FromJson(stored->listData[0].data).ActionId, 4);
  EXPECT_EQ(ElementActionInfo::FromJson(stored->listData[0].data).TimeNode, 12.0f);
}

TEST_F(SongMapTest, ATimeThatIsNotFiniteIsRefusedAndChangesNothing) {
  song.AddElement(ElementInfo(1, 1, "a"));
  const std::string saved = MapRecordsTest::ReadAll(MapStore::PathOf("song"));
  for (float t : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()}) {
    EXPECT_THROW(song.AddElement(ElementInfo(1, t, "bad")), std::invalid_argument);
  }
  EXPECT_EQ(Times(), (std::vector<float>{1}));
  EXPECT_EQ(MapRecordsTest::ReadAll(MapStore::PathOf("song")), saved);
}

TEST_F(SongMapTest, ANaNPutIntoTheListByHandSortsLast) {
  song.listData = {ElementInfo(1, std::numeric_limits<float>::quiet_NaN(), "nan"), ElementInfo(1, 3, "three")};
  // The map has no text while it holds the NaN: the save refuses it, after the element was added.
  EXPECT_THROW(song.AddElement(ElementInfo(1, 2, "two")), MapJsonError);
  ASSERT_EQ(song.listData.size(), 3u);
  EXPECT_EQ(song.listData[0].data, "two");
  EXPECT_EQ(song.listData[1].data, "three");
  EXPECT_EQ(song.listData[2].data, "nan");
}

TEST(MapPayloads, ConstructorsKeepTheVectorsInOrder) {
  const ElementGoldInfo gold(4, {{1, 2, 3}, {-4, 5.5f, -6}});
  ASSERT_EQ(gold.listPos.size(), 2u);
  EXPECT_EQ(gold.TimeNode, 4.0f);
  EXPECT_EQ(gold.listPos[1].x, -4);
  EXPECT_EQ(gold.listPos[1].y, 5.5f);
  EXPECT_EQ(gold.listPos[1].z, -6);
  const ElementWallInfo wall(1, {{7, 8, 9}});
  ASSERT_EQ(wall.listPos.size(), 1u);
  EXPECT_EQ(wall.listPos[0].z, 9);
  const ElementInfo e(2, 1.5f, "d");
  EXPECT_EQ(e.type, 2);
  EXPECT_EQ(e.timeNode, 1.5f);
  EXPECT_EQ(e.data, "d");
  const ElementInfo none;
  EXPECT_EQ(none.type, -1);
}

TEST(MapPayloads, ToVector3DividesEachCoordinateBy100) {
  const Position p(engine::Vector3(-120, 45, 0));
  EXPECT_EQ(p.ToVector3(), engine::Vector3(-1.2f, 0.45f, 0));
  EXPECT_EQ(Position(engine::Vector3(1, -1, 250)).ToVector3(), engine::Vector3(0.01f, -0.01f, 2.5f));
}

TEST(MapMarkerName, HundredthsRoundedToTheNearest) {
  const struct {
    float time;
    const char* name;
  } cases[] = {
      {0, "0"},        {0.53f, "53"},    {0.52f, "52"},     {82.6f, "8260"},  {2.12f, "212"},
      {12.35f, "1235"}, {-0.001f, "0"},   {-1.25f, "-125"},  {199.99f, "19999"}, {0.125f, "13"},
  };
  for (const auto& c : cases) EXPECT_EQ(ElementInfo::MarkerName(c.time), c.name) << c.time;
  // Past the range of every integer type: still the whole number, in digits.
  const std::string large = ElementInfo::MarkerName(3e30f);
  EXPECT_EQ(large.size(), 33u);  // 3e32 hundredths
  EXPECT_EQ(large.find_first_not_of("0123456789"), std::string::npos);
  // Every hundredth of a ten-minute song has a name of its own.
  for (int h = 1; h < 60000; ++h) {
    ASSERT_NE(ElementInfo::MarkerName(static_cast<float>(h) / 100.0f), ElementInfo::MarkerName(static_cast<float>(h - 1) / 100.0f)) << h;
    ASSERT_EQ(ElementInfo::MarkerName(static_cast<float>(h) / 100.0f), std::to_string(h)) << h;
  }
}

}  // namespace
