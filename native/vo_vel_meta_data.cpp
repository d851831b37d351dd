#include "native/vo_vel_meta_data.h"

VelMetaData::VelMetaData(bool isNull_)
    : isNull(isNull_),
      bindId(-1),
      playerId(-1),
      dataType(-1),
      screenDis(-1),
      actionResult(MakeVelArray<int32_t>(6)),
      objectBbox(MakeVelArray<float>(4)),
      faceBbox(MakeVelArray<float>(4)),
      index(MakeVelArray<int32_t>(17)),
      x(MakeVelArray<float>(17)),
      y(MakeVelArray<float>(17)),
      z(MakeVelArray<float>(17)),
      w(MakeVelArray<float>(17)) {}

VoVelMetaData::VoVelMetaData(const VelMetaData& data) : isNull(data.isNull) {
  if (isNull) return;
  bindId = data.bindId;
  playerId = data.playerId;
  dataType = data.dataType;
  screenDis = data.screenDis;
  actionResult = data.actionResult;
  objectBbox = data.objectBbox;
  faceBbox = data.faceBbox;
  index = data.index;
  x = data.x;
  y = data.y;
  z = data.z;
  w = data.w;
}

engine::Vector3 VoVelMetaData::GetPosForIndex(int joinIndex) const {
  if (!index) return {0, 0, 0};
  auto at = [](const VelArray<float>& a, size_t i) { return (a && i < a->size()) ? (*a)[i] : 0.0f; };
  for (size_t i = 0; i < index->size(); ++i) {
    if ((*index)[i] == joinIndex) return {at(x, i), at(y, i), at(z, i)};
  }
  return {0, 0, 0};
}

VoVelMetaDatas::VoVelMetaDatas(const VelMetaDatas& data) : isNull(data.isNull) {
  if (isNull || !data.velMetaData) return;
  velMetaData = std::make_shared<std::vector<VoVelMetaData>>();
  velMetaData->reserve(data.velMetaData->size());
  for (const VelMetaData& v : *data.velMetaData) velMetaData->emplace_back(v);
}
