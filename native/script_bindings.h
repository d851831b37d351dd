// The Android bridges as the hot-update logic reaches them by name: the native algorithm API, the
// login, payment and sharing bridge, installed apps, camera frames, service discovery, and the
// pose records the recognition queries give.
//
//   RegisterNativeTypes(domain);   // after the engine's types (NativeNsdAPI is a Component)
//   -- script: local datas = NativeAlgorithmAPI.GetDatas(0)
//   --         for _, p in ipairs(datas.velMetaData or {}) do print(p.playerId, p:GetPosForIndex(3).x) end
//
// Without a Java VM every bridge call takes its failure path: it logs and gives its fallback.
#pragma once

#include "engine/script/app_domain.h"
#include "native/vo_vel_meta_data.h"

namespace engine {

// Pose records cross as tables with the record's fields (arrays as sequences, null arrays as nil);
// a person's table also answers GetPosForIndex(joinIndex).
template <>
struct LuaValue<VoVelMetaData> {
  static void Push(lua_State* L, const VoVelMetaData& d);
  static VoVelMetaData Get(lua_State* L, int i);
};
template <>
struct LuaValue<VoVelMetaDatas> {
  static void Push(lua_State* L, const VoVelMetaDatas& d);
};

}  // namespace engine

// NativeAlgorithmAPI, NativePayAPI, NativeShare, NativeAppToolkit, CameraUtils, NativeNsdAPI and
// VoVelMetaData.
void RegisterNativeTypes(engine::AppDomain& domain);
