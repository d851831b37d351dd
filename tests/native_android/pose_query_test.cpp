// Pose records read from the activity's Java records, and the two raw-JNI queries (pose result and
// download progress) with their once-per-process binding.
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "foundation/app_config.h"
#include "tests/native_android/android_part.h"

using engine::AndroidJavaObject;
using engine::AndroidJNI;
using engine::Console;

namespace {

constexpr const char* kPerson = "com.velmor.AI.lorvantiquel.OverrideVexaActivity$VelMetaData";

struct JavaPerson {
  bool isNull = false;
  int bindId = 0, playerId = 0, dataType = 0, screenDis = 0;
  std::optional<std::vector<int32_t>> actionResult, index;
  std::optional<std::vector<float>> objectBbox, faceBbox, x, y, z, w;

  // The Java record, made by the stand-in's Recorder.person.
  AndroidJavaObject Make() const {
    return AndroidPart::Recorder().CallStatic<AndroidJavaObject>(
        "person", isNull, bindId, playerId, dataType, screenDis, Array(actionResult, "[I"), Array(objectBbox, "[F"),
        Array(faceBbox, "[F"), Array(index, "[I"), Array(x, "[F"), Array(y, "[F"), Array(z, "[F"), Array(w, "[F"));
  }

 private:
  // A Java array, or a typed Java null.
  template <class T>
  static AndroidJavaObject Array(const std::optional<std::vector<T>>& v, const char* sig) {
    if (!v) return AndroidJavaObject().As(sig);
    JNIEnv* env = AndroidJNI::Env();
    return AndroidJavaObject::FromLocal(env, AndroidJNI::NewArray(env, *v).release()).As(sig);
  }
};

JavaPerson FullPerson() {
  JavaPerson p;
  p.bindId = 11;
  p.playerId = 2;
  p.dataType = 3;
  p.screenDis = 4;
  p.actionResult = std::vector<int32_t>{0, 0, 0, 0, 1, 2};
  p.objectBbox = std::vector<float>{0.1f, 0.3f, 0.7f, 0.3f};
  p.faceBbox = std::vector<float>{0.15f, 0.25f, 0.55f, 0.45f};
  p.index = std::vector<int32_t>{0, 22, 82};
  p.x = std::vector<float>{0.5f, 0.52f, 0.59f};
  p.y = std::vector<float>{0.4f, 0.5f, 0.6f};
  p.z = std::vector<float>{0.0f, 0.1f, 0.2f};
  p.w = std::vector<float>{1.0f, 1.0f, 1.0f};
  return p;
}

// A class record read from a Java record, through a global reference as the query hands it over.
VoVelMetaData Read(const AndroidJavaObject& person) {
  return VoVelMetaData(AndroidJNI::Env()->NewGlobalRef(person.Raw()));
}

template <class T>
std::vector<T> Values(const VelArray<T>& a) {
  EXPECT_TRUE(a != nullptr);
  return a ? *a : std::vector<T>{};
}

class PoseQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    AndroidPart::Reset();
    UnbindAllBridges();
    AndroidPart::InstallActivity("main");
  }
  static void SetPoses(bool isNull, bool withArray) {
    AndroidPart::Recorder().CallStatic<void>("setPoses", isNull, withArray);
  }
  static void AddPerson(const AndroidJavaObject& p) { AndroidPart::Recorder().CallStatic<void>("addPerson", p.As(kPerson)); }
};

TEST_F(PoseQuery, AJavaPersonIsCopiedFieldByField) {
  VoVelMetaData r = Read(FullPerson().Make());
  EXPECT_FALSE(r.isNull);
  EXPECT_EQ(r.bindId, 11);
  EXPECT_EQ(r.playerId, 2);
  EXPECT_EQ(r.dataType, 3);
  EXPECT_EQ(r.screenDis, 4);
  EXPECT_EQ(Values(r.actionResult), (std::vector<int32_t>{0, 0, 0, 0, 1, 2}));
  EXPECT_EQ(Values(r.objectBbox), (std::vector<float>{0.1f, 0.3f, 0.7f, 0.3f}));
  EXPECT_EQ(Values(r.faceBbox), (std::vector<float>{0.15f, 0.25f, 0.55f, 0.45f}));
  // Arrays take the length the Java side gives, not the 17 slots of the value record.
  EXPECT_EQ(Values(r.index), (std::vector<int32_t>{0, 22, 82}));
  EXPECT_EQ(Values(r.w), (std::vector<float>{1, 1, 1}));
  EXPECT_EQ(r.GetPosForIndex(82), (engine::Vector3{0.59f, 0.6f, 0.2f}));
  EXPECT_EQ(r.GetPosForIndex(5), (engine::Vector3{0, 0, 0}));
}

TEST_F(PoseQuery, ANullMarkedJavaPersonGivesZerosAndNullArrays) {
  JavaPerson p = FullPerson();
  p.isNull = true;
  VoVelMetaData r = Read(p.Make());
  EXPECT_TRUE(r.isNull);
  EXPECT_EQ(r.bindId, 0);  // not -1 and not the Java value
  EXPECT_EQ(r.playerId, 0);
  EXPECT_EQ(r.screenDis, 0);
  EXPECT_EQ(r.index, nullptr);
  EXPECT_EQ(r.x, nullptr);
  EXPECT_EQ(r.actionResult, nullptr);
  EXPECT_EQ(r.GetPosForIndex(0), (engine::Vector3{0, 0, 0}));
}

TEST_F(PoseQuery, JavaNullArraysStayNullAndDuplicateJointsGiveTheFirstSlot) {
  JavaPerson p = FullPerson();
  p.faceBbox.reset();
  p.z.reset();
  p.index = std::vector<int32_t>{7, 3, 7};
  VoVelMetaData r = Read(p.Make());
  EXPECT_EQ(r.faceBbox, nullptr);
  EXPECT_EQ(r.z, nullptr);
  EXPECT_NE(r.objectBbox, nullptr);
  EXPECT_EQ(r.GetPosForIndex(7), (engine::Vector3{0.5f, 0.4f, 0.0f}));  // slot 0; z missing reads 0
  EXPECT_EQ(r.GetPosForIndex(3), (engine::Vector3{0.52f, 0.5f, 0.0f}));

  JavaPerson noJoints = FullPerson();
  noJoints.index.reset();
  EXPECT_EQ(Read(noJoints.Make()).GetPosForIndex(0), (engine::Vector3{0, 0, 0}));
}

TEST_F(PoseQuery, TheFirstQueryBindsOnceAndLaterQueriesUseThatBinding) {
  SetPoses(false, true);
  AddPerson(FullPerson().Make());
  JavaPerson second = FullPerson();
  second.playerId = 3;
  AddPerson(second.Make());
  {
    Console::Capture console;
    VoVelMetaDatas result = NativeAlgorithmAPI::GetDatas(5);
    EXPECT_FALSE(result.isNull);
    ASSERT_NE(result.velMetaData, nullptr);
    ASSERT_EQ(result.velMetaData->size(), 2u);
    EXPECT_EQ((*result.velMetaData)[0].playerId, 2);
    EXPECT_EQ((*result.velMetaData)[1].playerId, 3);
    EXPECT_EQ((*result.velMetaData)[1].GetPosForIndex(22), (engine::Vector3{0.52f, 0.5f, 0.1f}));
    // The binding's two lines: the local and global activity references, then the method id.
    auto lines = console.texts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("OverrideActivityRef: [1-9][0-9]*  [1-9][0-9]*"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("OverrideActivityRef: [1-9][0-9]*"))) << lines[1];
  }
  // A new activity does not move the binding; nothing is looked up or logged again.
  AndroidPart::InstallActivity("second");
  Console::Capture console;
  EXPECT_EQ(NativeAlgorithmAPI::GetDatas(0).velMetaData->size(), 2u);
  EXPECT_TRUE(console.texts().empty());
  EXPECT_EQ(AndroidPart::Calls(), (std::vector<std::string>{"GetVelMetaDatasJni(5)", "GetVelMetaDatasJni(0)"}));
  EXPECT_EQ(AndroidPart::Receivers(), (std::vector<std::string>{"main", "main"}));
}

TEST_F(PoseQuery, ListShapes) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    bool isNull;
    std::optional<size_t> persons;  // null: no array
  };
  const Case cases[] = {
      {"null-marked list", [] { SetPoses(true, true); AddPerson(FullPerson().Make()); }, true, std::nullopt},
      {"list without array", [] { SetPoses(false, false); }, false, std::nullopt},
      {"empty array", [] { SetPoses(false, true); }, false, 0},
      {"Java null answer", [] { AndroidPart::Recorder().CallStatic<void>("setNullPoses"); }, true, std::nullopt},
  };
  NativeAlgorithmAPI::Init();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    Console::Capture console;
    VoVelMetaDatas r = NativeAlgorithmAPI::GetDatas();
    EXPECT_EQ(r.isNull, c.isNull);
    ASSERT_EQ(r.velMetaData != nullptr, c.persons.has_value());
    if (c.persons) {
      EXPECT_EQ(r.velMetaData->size(), *c.persons);
    }
    EXPECT_TRUE(console.texts().empty());
  }
}

TEST_F(PoseQuery, ANullPersonInsideTheArrayGivesANullMarkedRecord) {
  SetPoses(false, true);
  AddPerson(AndroidJavaObject());
  AddPerson(FullPerson().Make());
  VoVelMetaDatas r = NativeAlgorithmAPI::GetDatas();
  ASSERT_EQ(r.velMetaData->size(), 2u);
  EXPECT_TRUE((*r.velMetaData)[0].isNull);
  EXPECT_EQ((*r.velMetaData)[1].bindId, 11);
}

TEST_F(PoseQuery, AJavaExceptionGivesTheEmptyNullMarkedResult) {
  SetPoses(false, true);
  NativeAlgorithmAPI::Init();
  AndroidPart::FailOn("GetVelMetaDatasJni", "camera closed");
  Console::Capture console;
  VoVelMetaDatas r = NativeAlgorithmAPI::GetDatas();
  EXPECT_TRUE(r.isNull);
  EXPECT_EQ(r.velMetaData, nullptr);
  EXPECT_EQ(console.texts(), (std::vector<std::string>{"Exception during GetVelMetaDatas",
                                                        "java.lang.IllegalStateException: camera closed"}));
}

TEST_F(PoseQuery, ABindingToANullInstanceIsNotRepeated) {
  AndroidPart::RemoveActivity();
  SetPoses(false, true);
  {
    Console::Capture console;
    EXPECT_TRUE(NativeAlgorithmAPI::GetDatas().isNull);
    ASSERT_FALSE(console.texts().empty());
    EXPECT_EQ(console.texts()[0], "OverrideActivityRef: 0  0");
  }
  AndroidPart::InstallActivity("late");
  Console::Capture console;
  EXPECT_TRUE(NativeAlgorithmAPI::GetDatas().isNull);
  int total = 1, cur = 2, state = 3;
  NativeAlgorithmAPI::CheckDLSchedule(0, total, cur, state);
  EXPECT_EQ(std::tie(total, cur, state), std::make_tuple(1, 2, 3));
  EXPECT_TRUE(console.texts().empty());
  EXPECT_TRUE(AndroidPart::Calls().empty());
}

TEST_F(PoseQuery, DownloadProgressFillsTheCallersIntegers) {
  AndroidPart::Recorder().CallStatic<void>("setSchedule", 100, 40, 1);
  int total = -1, cur = -1, state = -1;
  NativeAlgorithmAPI::CheckDLSchedule(2, total, cur, state);
  EXPECT_EQ(std::tie(total, cur, state), std::make_tuple(100, 40, 1));
  EXPECT_EQ(AndroidPart::Calls(), (std::vector<std::string>{"CheckDLScheduleAndroid(2)"}));

  // A Java null record and a Java exception leave the integers as they were.
  AndroidPart::Recorder().CallStatic<void>("setNullSchedule");
  total = cur = state = 9;
  NativeAlgorithmAPI::CheckDLSchedule(0, total, cur, state);
  EXPECT_EQ(std::tie(total, cur, state), std::make_tuple(9, 9, 9));
  AndroidPart::FailOn("CheckDLScheduleAndroid", "offline");
  Console::Capture console;
  NativeAlgorithmAPI::CheckDLSchedule(0, total, cur, state);
  EXPECT_EQ(std::tie(total, cur, state), std::make_tuple(9, 9, 9));
  EXPECT_EQ(console.texts(), (std::vector<std::string>{"Exception during CheckDLSchedule",
                                                        "java.lang.IllegalStateException: offline"}));
}

}  // namespace
