// Pose records: the people that one recognition query reports, with their ids, recognised actions,
// body and face boxes and joints. Two forms: plain value records that code can fill in memory, and
// class records, read from the Java objects of the activity or copied from value records, which the
// hot-update logic reads.
#pragma once

#include <jni.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

// An array field of a record: may be null (no array), and is shared by reference when a record is
// copied from another.
template <class T>
using VelArray = std::shared_ptr<std::vector<T>>;

template <class T>
VelArray<T> MakeVelArray(size_t n, T value = T{}) {
  return std::make_shared<std::vector<T>>(n, value);
}

// One person, as a plain value. Default construction gives all zeros and null arrays; the bool
// constructor gives the recognition defaults (ids -1, zero-filled arrays of the usual lengths).
struct VelMetaData {
  bool isNull = false;
  int32_t bindId = 0;
  int32_t playerId = 0;
  int32_t dataType = 0;
  int32_t screenDis = 0;
  VelArray<int32_t> actionResult;
  VelArray<float> objectBbox;
  VelArray<float> faceBbox;
  VelArray<int32_t> index;
  VelArray<float> x;
  VelArray<float> y;
  VelArray<float> z;
  VelArray<float> w;

  VelMetaData() = default;
  explicit VelMetaData(bool isNull);
};

// One query result, as a plain value: all zero by default (not null-marked, no array).
struct VelMetaDatas {
  bool isNull = false;
  VelArray<VelMetaData> velMetaData;
};

// One person, as a class record. x, y, z and w are parallel to index: slot i of each belongs to the
// joint whose id is index[i].
class VoVelMetaData {
 public:
  bool isNull = false;
  int32_t bindId = 0;
  int32_t playerId = 0;
  int32_t dataType = 0;
  int32_t screenDis = 0;
  VelArray<int32_t> actionResult;
  VelArray<float> objectBbox;
  VelArray<float> faceBbox;
  VelArray<int32_t> index;
  VelArray<float> x;
  VelArray<float> y;
  VelArray<float> z;
  VelArray<float> w;

  // An empty record: false, zeros, null arrays.
  VoVelMetaData() = default;
  // Reads the Java "OverrideVexaActivity$VelMetaData" object behind the global reference `data`;
  // the reference is deleted whatever happens. A null-marked object gives zeros and null arrays;
  // a Java null array stays null. Throws on a JNI failure (also for a null `data`).
  explicit VoVelMetaData(jobject data);
  // A copy of a value record; the arrays are shared with it. A null-marked value copies nothing else.
  explicit VoVelMetaData(const VelMetaData& data);

  // (x, y, z) of the first slot whose joint id is `joinIndex`; (0, 0, 0) when none matches or the
  // record has no joints. A coordinate array shorter than index reads as 0 in the missing slots.
  engine::Vector3 GetPosForIndex(int joinIndex) const;

 private:
  static void Init();

  // Field ids of the Java record, looked up once per process (the flag is set before the lookup).
  static bool IsInit;
  static jfieldID isNullRef, bindIdRef, playerIdRef, dataTypeRef, screenDisRef, actionResultRef,
      objectBboxRef, faceBboxRef, indexRef, xRef, yRef, zRef, wRef;
};

// One query result, as a class record: one element per tracked person, or null.
class VoVelMetaDatas {
 public:
  bool isNull = false;
  VelArray<VoVelMetaData> velMetaData;

  // An empty list: not null-marked, no array.
  VoVelMetaDatas() = default;
  // Reads the Java "OverrideVexaActivity$VelMetaDatas" object behind the global reference `data`;
  // the reference is deleted whatever happens. A null element of the Java array of persons gives
  // a null-marked record. Throws on a JNI failure (also for a null `data`).
  explicit VoVelMetaDatas(jobject data);
  // A copy of a value list, each element copied as a class record.
  explicit VoVelMetaDatas(const VelMetaDatas& data);

 private:
  static void Init();

  static bool IsInit;
  static jfieldID isNullRef, velMetaDataRef;
};
