#include "native/script_bindings.h"

#include <optional>

#include "foundation/script_bindings.h"
#include "native/camera_utils.h"
#include "native/native_algorithm_api.h"
#include "native/native_app_toolkit.h"
#include "native/native_nsd_api.h"
#include "native/native_pay_api.h"
#include "native/native_share.h"

using engine::LuaValue;
using engine::TypeRegistry;
using script_bindings::Singleton;

namespace engine {

namespace {

template <class T>
void PushArray(lua_State* L, const VelArray<T>& a, const char* field) {
  if (!a) return;
  script_detail::CheckStack(L, 3);
  lua_createtable(L, static_cast<int>(a->size()), 0);
  for (size_t i = 0; i < a->size(); ++i) {
    LuaValue<T>::Push(L, (*a)[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setfield(L, -2, field);
}

template <class T>
VelArray<T> ReadArray(lua_State* L, int table, const char* field) {
  script_detail::CheckStack(L, 3);
  lua_getfield(L, table, field);
  struct Pop {
    lua_State* L;
    ~Pop() { lua_pop(L, 1); }
  } pop{L};
  if (lua_isnil(L, -1)) return nullptr;
  if (!lua_istable(L, -1)) throw std::invalid_argument(std::string("the record's ") + field + " is not a sequence");
  auto out = std::make_shared<std::vector<T>>();
  lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, -1));
  for (lua_Integer k = 1; k <= n; ++k) {
    lua_rawgeti(L, -1, k);
    struct PopItem {
      lua_State* L;
      ~PopItem() { lua_pop(L, 1); }
    } item{L};
    out->push_back(LuaValue<T>::Get(L, -1));
  }
  return out;
}

template <class T>
T ReadField(lua_State* L, int table, const char* field, T fallback) {
  lua_getfield(L, table, field);
  struct Pop {
    lua_State* L;
    ~Pop() { lua_pop(L, 1); }
  } pop{L};
  if (lua_isnil(L, -1)) return fallback;
  return LuaValue<T>::Get(L, -1);
}

}  // namespace

void LuaValue<VoVelMetaData>::Push(lua_State* L, const VoVelMetaData& d) {
  script_detail::CheckStack(L, 3);
  lua_createtable(L, 0, 13);
  lua_pushboolean(L, d.isNull);
  lua_setfield(L, -2, "isNull");
  for (auto [name, v] : {std::pair{"bindId", d.bindId}, {"playerId", d.playerId}, {"dataType", d.dataType},
                         {"screenDis", d.screenDis}}) {
    lua_pushinteger(L, v);
    lua_setfield(L, -2, name);
  }
  PushArray(L, d.actionResult, "actionResult");
  PushArray(L, d.objectBbox, "objectBbox");
  PushArray(L, d.faceBbox, "faceBbox");
  PushArray(L, d.index, "index");
  PushArray(L, d.x, "x");
  PushArray(L, d.y, "y");
  PushArray(L, d.z, "z");
  PushArray(L, d.w, "w");
  // The person's methods: those of the script type VoVelMetaData.
  if (lua_getglobal(L, "VoVelMetaData") == LUA_TTABLE) {
    lua_createtable(L, 0, 1);
    lua_insert(L, -2);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
  } else {
    lua_pop(L, 1);
  }
}

VoVelMetaData LuaValue<VoVelMetaData>::Get(lua_State* L, int i) {
  if (!lua_istable(L, i)) script_detail::BadArgument(L, i, "VoVelMetaData");
  i = lua_absindex(L, i);
  VoVelMetaData d;
  d.isNull = ReadField<bool>(L, i, "isNull", false);
  d.bindId = ReadField<int32_t>(L, i, "bindId", 0);
  d.playerId = ReadField<int32_t>(L, i, "playerId", 0);
  d.dataType = ReadField<int32_t>(L, i, "dataType", 0);
  d.screenDis = ReadField<int32_t>(L, i, "screenDis", 0);
  d.actionResult = ReadArray<int32_t>(L, i, "actionResult");
  d.objectBbox = ReadArray<float>(L, i, "objectBbox");
  d.faceBbox = ReadArray<float>(L, i, "faceBbox");
  d.index = ReadArray<int32_t>(L, i, "index");
  d.x = ReadArray<float>(L, i, "x");
  d.y = ReadArray<float>(L, i, "y");
  d.z = ReadArray<float>(L, i, "z");
  d.w = ReadArray<float>(L, i, "w");
  return d;
}

void LuaValue<VoVelMetaDatas>::Push(lua_State* L, const VoVelMetaDatas& d) {
  script_detail::CheckStack(L, 3);
  lua_createtable(L, 0, 2);
  lua_pushboolean(L, d.isNull);
  lua_setfield(L, -2, "isNull");
  PushArray(L, d.velMetaData, "velMetaData");
}

}  // namespace engine

namespace {

void RegisterAlgorithm(TypeRegistry& types) {
  using A = NativeAlgorithmAPI;
  types.Add<A>("NativeAlgorithmAPI")
      .Static("SetAlgorithmUpateUrl", &A::SetAlgorithmUpateUrl)
      .Static("ShowSystemTips", &A::ShowSystemTips)
      .Static("CheckDevice", &A::CheckDevice)
      .Static("SetUploadImageAndroid", &A::SetUploadImageAndroid)
      .Static("JumpAppFromMarket", &A::JumpAppFromMarket)
      .Static("QuitApp", &A::QuitApp)
      .Static("SetACSwitch", &A::SetACSwitch)
      // CheckPermission() -> int, CheckPermission(name) -> bool, as the two compiled overloads.
      .Static("CheckPermission",
              [](std::optional<std::string> name) -> engine::ScriptValue {
                if (name) return A::CheckPermission(*name);
                return static_cast<int64_t>(A::CheckPermission());
              })
      .Static("AskPermission",
              [](std::optional<std::string> name) {
                if (name) A::AskPermission(*name);
                else A::AskPermission();
              })
      .Static("OpenSetting", &A::OpenSetting)
      .Static("CheckAndInit", &A::CheckAndInit)
      .Static("StartCamera", &A::StartCamera)
      .Static("StopCamera", &A::StopCamera)
      .Static("SetConsumer", &A::SetConsumer)
      .Static("SetConfiguration", &A::SetConfiguration)
      .Static("CheckUpdateAlgorithm", &A::CheckUpdateAlgorithm)
      .Static("InitWearDevices", &A::InitWearDevices)
      .Static("CheckWearDevicesInitState", &A::CheckWearDevicesInitState)
      .Static("StartWearDevices", &A::StartWearDevices)
      .Static("StopWearDevices", &A::StopWearDevices)
      .Static("CheckRunningState", &A::CheckRunningState)
      .Static("SwitchRecoModeService", &A::SwitchRecoModeService)
      .Static("GetOhShapeResultService", &A::GetOhShapeResultService)
      .Static("AddPreViewToVeax", &A::AddPreViewToVeax)
      .Static("RemovePreViewFromVeax", &A::RemovePreViewFromVeax)
      .Static("ControlMiniProgramServers", &A::ControlMiniProgramServers)
      .Static("GetUDPServerInfo", &A::GetUDPServerInfo)
      .Static("IsMiniProgramConnected", &A::IsMiniProgramConnected)
      .Static("ScreenCasting", &A::ScreenCasting)
      .Static("Init", &A::Init)
      .Static("CheckAlgorithmLoading",
              [] {
                int total = 0, cur = 0, state = 0;
                A::CheckAlgorithmLoading(total, cur, state);
                return std::vector<engine::ScriptValue>{int64_t{total}, int64_t{cur}, int64_t{state}};
              })
      .Static("UpdateDeviceData",
              [](std::optional<std::string> text, int moduleId) {
                std::optional<std::string_view> v;
                if (text) v = *text;
                A::UpdateDeviceData(v, moduleId);
              })
      .Static("GetDatas", [](std::optional<int> type) { return A::GetDatas(type.value_or(0)); })
      // The three out values as results: totalSchedule, curSchedule, state.
      .Static("CheckDLSchedule", [](int type) {
        int total = 0, cur = 0, state = 0;
        A::CheckDLSchedule(type, total, cur, state);
        return std::vector<engine::ScriptValue>{int64_t{total}, int64_t{cur}, int64_t{state}};
      });

  types.Add<VoVelMetaData>("VoVelMetaData").Static("GetPosForIndex", [](VoVelMetaData d, int joinIndex) {
    return d.GetPosForIndex(joinIndex);
  });
}

void RegisterBridges(TypeRegistry& types) {
  using P = NativePayAPI;
  types.Add<P>("NativePayAPI")
      .Static("AskWXLogin", &P::AskWXLogin)
      .Static("AskShareLogin", &P::AskShareLogin)
      .Static("AskShareLogout", &P::AskShareLogout)
      .Static("ChannelSDKInit", &P::ChannelSDKInit)
      .Static("IsShareLogin", &P::IsShareLogin)
      .Static("EnterPay", &P::EnterPay)
      .Static("QuitPay", &P::QuitPay)
      .Static("AskPayedPurchase", &P::AskPayedPurchase)
      .Static("ConfirmPurchase", &P::ConfirmPurchase)
      .Static("AskPayUrl", &P::AskPayUrl)
      .Static("PayPolling", &P::PayPolling)
      .Static("RefreshAlbum", &P::RefreshAlbum)
      .Static("RequestComment", &P::RequestComment)
      .Static("SystemSignIn", &P::SystemSignIn);

  types.Add<NativeShare>("NativeShare").Static("Share", &NativeShare::Share);

  using T = NativeAppToolkit;
  types.Add<T>("NativeAppToolkit")
      .Static("IsAppInstalled", &T::IsAppInstalled)
      .Static("IsAppInstalledOnAndroid", &T::IsAppInstalledOnAndroid)
      .Static("OpenApp", &T::OpenApp)
      .Static("OpenAndroidApp", &T::OpenAndroidApp);

  using C = CameraUtils;
  using On = script_bindings::On<C, &C::Ins>;
  types.Add<Singleton<C>>("CameraUtils")
      .StaticProperty("Ins", [] { return Singleton<C>::Handle(); })
      .Property("IsAskImg", On::Call(&C::IsAskImg), On::Call(&C::set_IsAskImg))
      .Method("AskImgData", On::Call(&C::AskImgData));
}

// A discovery hook as a property: a script function of one string.
template <NativeNsdAPI::Hook NativeNsdAPI::*Hook>
void HookProperty(engine::TypeBuilder<NativeNsdAPI>& b, const char* name) {
  b.Property(
      name,
      [](NativeNsdAPI* n) -> std::function<void(std::string)> {
        if (!n) engine::script_detail::ThrowDestroyed();
        NativeNsdAPI::Hook h = n->*Hook;
        if (!h) return nullptr;
        return [h](std::string s) { h(s); };
      },
      [](NativeNsdAPI* n, std::function<void(std::string)> fn) {
        if (!n) engine::script_detail::ThrowDestroyed();
        if (fn) n->*Hook = [fn](const std::string& s) { fn(s); };
        else n->*Hook = nullptr;
      });
}

void RegisterDiscovery(TypeRegistry& types) {
  using N = NativeNsdAPI;
  auto b = types.Add<N, engine::Component>("NativeNsdAPI");
  b.Constant("kDiscoveryClass", std::string(N::kDiscoveryClass))
      .Method("discoverServices", &N::discoverServices)
      .Method("stopDiscoverServices", &N::stopDiscoverServices)
      .Method("onStartDiscoveryFailed", &N::onStartDiscoveryFailed)
      .Method("onStopDiscoveryFailed", &N::onStopDiscoveryFailed)
      .Method("onDiscoveryStarted", &N::onDiscoveryStarted)
      .Method("onDiscoveryStopped", &N::onDiscoveryStopped)
      .Method("onServiceLost", &N::onServiceLost)
      .Method("onServiceResolved", &N::onServiceResolved);
  HookProperty<&N::OnStartDiscoveryFailed>(b, "OnStartDiscoveryFailed");
  HookProperty<&N::OnStopDiscoveryFailed>(b, "OnStopDiscoveryFailed");
  HookProperty<&N::OnDiscoveryStarted>(b, "OnDiscoveryStarted");
  HookProperty<&N::OnDiscoveryStopped>(b, "OnDiscoveryStopped");
  HookProperty<&N::OnServiceLost>(b, "OnServiceLost");
  HookProperty<&N::OnServiceResolved>(b, "OnServiceResolved");
}

}  // namespace

void RegisterNativeTypes(engine::AppDomain& domain) {
  TypeRegistry& types = domain.types();
  RegisterAlgorithm(types);
  RegisterBridges(types);
  RegisterDiscovery(types);
}
