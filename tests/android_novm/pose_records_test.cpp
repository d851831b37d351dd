// Pose records made in memory: the value record's defaults, class records copied from values, and
// the joint lookup.
#include <gtest/gtest.h>

#include "native/vo_vel_meta_data.h"

namespace {

TEST(PoseRecords, ValueRecordDefaults) {
  VelMetaData d(false);
  EXPECT_FALSE(d.isNull);
  // These fields start at -1 in a record built with false, but at 0 in a default-constructed one.
  EXPECT_EQ(std::make_tuple(d.bindId, d.playerId, d.dataType, d.screenDis), std::make_tuple(-1, -1, -1, -1));
  EXPECT_EQ(*d.actionResult, std::vector<int32_t>(6, 0));
  EXPECT_EQ(*d.objectBbox, std::vector<float>(4, 0.0f));
  EXPECT_EQ(*d.faceBbox, std::vector<float>(4, 0.0f));
  // Each a points to a member that is itself a pointer to its array, hence the double dereference.
  for (const auto* a : {&d.x, &d.y, &d.z, &d.w}) EXPECT_EQ(**a, std::vector<float>(17, 0.0f));
  EXPECT_EQ(*d.index, std::vector<int32_t>(17, 0));
  EXPECT_TRUE(VelMetaData(true).isNull);
  // The plain default and the list record are all zero, without arrays.
  VelMetaData zero;
  EXPECT_EQ(zero.bindId, 0);
  // A default-constructed record has no arrays, so its pointers must be checked before they are
  // read.
  EXPECT_EQ(zero.index, nullptr);
  VelMetaDatas list;
  EXPECT_FALSE(list.isNull);
  EXPECT_EQ(list.velMetaData, nullptr);
}

TEST(PoseRecords, AClassRecordSharesTheArraysOfItsValue) {
  VelMetaData d(false);
  d.bindId = 4;
  d.playerId = 1;
  d.screenDis = 9;
  (*d.index)[0] = 82;
  (*d.x)[0] = 0.59f;
  VoVelMetaData r(d);
  EXPECT_EQ(r.bindId, 4);
  EXPECT_EQ(r.playerId, 1);
  EXPECT_EQ(r.dataType, -1);
  EXPECT_EQ(r.screenDis, 9);
  // Comparing the pointers proves the sharing; equal contents alone would not.
  EXPECT_EQ(r.index, d.index);  // the same array, not a copy
  EXPECT_EQ(r.w, d.w);
  (*d.y)[0] = 0.6f;  // a change through the value shows in the record
  // The lookup takes a joint id, not a slot: 82 stands in slot 0, so the result is x[0] = 0.59,
  // y[0] = 0.6 and the untouched z[0] = 0.
  EXPECT_EQ(r.GetPosForIndex(82), (engine::Vector3{0.59f, 0.6f, 0}));
}

TEST(PoseRecords, ANullMarkedValueCopiesNothingElse) {
  VelMetaData d(true);
  // Set so that a copy would show: the record must read 0, not 3.
  d.playerId = 3;
  VoVelMetaData r(d);
  EXPECT_TRUE(r.isNull);
  EXPECT_EQ(r.playerId, 0);
  EXPECT_EQ(r.bindId, 0);
  EXPECT_EQ(r.index, nullptr);
  EXPECT_EQ(r.x, nullptr);
  // With no arrays the lookup gives the zero vector instead of reading through null.
  EXPECT_EQ(r.GetPosForIndex(0), (engine::Vector3{0, 0, 0}));
}

TEST(PoseRecords, ListsCopiedFromValues) {
  struct Case {
    const char* name;
    VelMetaDatas value;
    bool isNull;
    // No value means that the record must have no array at all; 0 means an array that is there but
    // empty.
    std::optional<size_t> persons;
  };
  VelMetaDatas two;
  two.velMetaData = std::make_shared<std::vector<VelMetaData>>(std::vector<VelMetaData>{VelMetaData(false), VelMetaData(true)});
  (*two.velMetaData)[0].playerId = 7;
  // Apart from the flag this equals the list of two, so a missing array in the result can only
  // come from isNull.
  VelMetaDatas marked = two;
  marked.isNull = true;
  VelMetaDatas empty;
  empty.velMetaData = std::make_shared<std::vector<VelMetaData>>();
  const Case cases[] = {
      {"two persons", two, false, 2},
      {"null-marked", marked, true, std::nullopt},
      {"no array", VelMetaDatas{}, false, std::nullopt},
      {"empty array", empty, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoVelMetaDatas r(c.value);
    EXPECT_EQ(r.isNull, c.isNull);
    // An assertion, because the size check below would otherwise read through a null pointer.
    ASSERT_EQ(r.velMetaData != nullptr, c.persons.has_value());
    if (c.persons) {
      EXPECT_EQ(r.velMetaData->size(), *c.persons);
    }
  }
  VoVelMetaDatas r(two);
  EXPECT_EQ((*r.velMetaData)[0].playerId, 7);
  EXPECT_TRUE((*r.velMetaData)[1].isNull);
  // The rule for null-marked values holds for each person in a list: the second entry keeps its
  // flag and nothing else.
  EXPECT_EQ((*r.velMetaData)[1].playerId, 0);
  VoVelMetaDatas none;
  EXPECT_FALSE(none.isNull);
  EXPECT_EQ(none.velMetaData, nullptr);
}

TEST(PoseRecords, JointLookup) {
  VoVelMetaData r;
  EXPECT_EQ(r.GetPosForIndex(0), (engine::Vector3{0, 0, 0}));  // no joints at all
  r.index = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{10, 33, 10, 5});
  r.x = std::make_shared<std::vector<float>>(std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f});
  r.y = std::make_shared<std::vector<float>>(std::vector<float>{1.1f, 1.2f, 1.3f});  // shorter than index
  r.z = nullptr;
  struct Case {
    int joint;
    engine::Vector3 pos;
  };
  // Joint 10 stands in slots 0 and 2 and must give 0.1 and 1.1, not 0.3 and 1.3. Joint 5 stands in
  // slot 3, where x holds 0.4, y has already ended after three values and z has no array, so both
  // read 0.
  const Case cases[] = {
      {10, {0.1f, 1.1f, 0}},  // a duplicate id: the first slot
      {33, {0.2f, 1.2f, 0}},
      {5, {0.4f, 0, 0}},      // missing coordinates read 0
      {99, {0, 0, 0}},        // no slot
  };
  for (const Case& c : cases) EXPECT_EQ(r.GetPosForIndex(c.joint), c.pos) << c.joint;
}

}  // namespace
