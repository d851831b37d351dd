#include "foundation/script_bindings.h"

#include <optional>

#include "engine/script/script_json_mapper.h"
#include "foundation/app_config.h"
#include "foundation/data_log_manager_for_core.h"
#include "foundation/data_manager.h"
#include "foundation/file_manager.h"
#include "foundation/file_path_helper.h"
#include "foundation/log_utils.h"
#include "foundation/md5_utils.h"
#include "foundation/protocol_form.h"
#include "foundation/smono.h"
#include "foundation/string_tools.h"
#include "foundation/text_encoding.h"
#include "foundation/time_manager.h"

using engine::LuaValue;
using engine::ScriptValue;
using engine::TypeRegistry;
using script_bindings::Singleton;
using script_bindings::StaticField;

namespace script_bindings {

std::vector<std::string> ToStrings(lua_State* L, int index) {
  if (!lua_istable(L, index)) engine::script_detail::BadArgument(L, index, "sequence of strings");
  std::vector<std::string> out;
  lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, index));
  for (lua_Integer i = 1; i <= n; ++i) {
    engine::script_detail::CheckStack(L, 2);
    lua_rawgeti(L, index, i);
    if (lua_type(L, -1) != LUA_TSTRING) {
      lua_pop(L, 1);
      engine::script_detail::BadArgument(L, index, "sequence of strings");
    }
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    out.emplace_back(s, len);
    lua_pop(L, 1);
  }
  return out;
}

void PushStrings(lua_State* L, const std::vector<std::string>& v) {
  engine::script_detail::CheckStack(L, 3);
  lua_createtable(L, static_cast<int>(v.size()), 0);
  for (size_t i = 0; i < v.size(); ++i) {
    lua_pushlstring(L, v[i].data(), v[i].size());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
}

void PushAny(lua_State* L, const std::any& data) {
  if (auto* s = std::any_cast<std::string>(&data)) LuaValue<std::string>::Push(L, *s);
  else if (auto* c = std::any_cast<const char*>(&data)) {
    if (*c) lua_pushstring(L, *c);
    else lua_pushnil(L);
  }
  else if (auto* b = std::any_cast<bool>(&data)) lua_pushboolean(L, *b);
  else if (auto* i = std::any_cast<int>(&data)) lua_pushinteger(L, *i);
  else if (auto* l = std::any_cast<int64_t>(&data)) lua_pushinteger(L, *l);
  else if (auto* f = std::any_cast<float>(&data)) lua_pushnumber(L, *f);
  else if (auto* d = std::any_cast<double>(&data)) lua_pushnumber(L, *d);
  else if (auto* v = std::any_cast<ScriptValue>(&data)) LuaValue<ScriptValue>::Push(L, *v);
  else if (auto* j = std::any_cast<nlohmann::ordered_json>(&data)) engine::ScriptJsonMapper::Push(L, *j);
  else lua_pushnil(L);
}

std::any ToAny(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL: return {};
    case LUA_TBOOLEAN: return static_cast<bool>(lua_toboolean(L, index));
    case LUA_TSTRING: return LuaValue<std::string>::Get(L, index);
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) {
        lua_Integer v = lua_tointeger(L, index);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
        return static_cast<int64_t>(v);
      }
      return static_cast<double>(lua_tonumber(L, index));
    default: return LuaValue<ScriptValue>::Get(L, index);
  }
}

}  // namespace script_bindings

namespace engine {

void LuaValue<EventData>::Push(lua_State* L, const EventData& e) {
  script_detail::CheckStack(L, 3);
  lua_createtable(L, 0, 2);
  LuaValue<std::string>::Push(L, e.Name);
  lua_setfield(L, -2, "Name");
  script_bindings::PushAny(L, e.Data);
  lua_setfield(L, -2, "Data");
}

EventData LuaValue<EventData>::Get(lua_State* L, int i) {
  if (!lua_istable(L, i)) script_detail::BadArgument(L, i, "EventData");
  i = lua_absindex(L, i);
  script_detail::CheckStack(L, 2);
  lua_getfield(L, i, "Name");
  if (lua_type(L, -1) != LUA_TSTRING) {
    lua_pop(L, 1);
    script_detail::BadArgument(L, i, "EventData with a Name");
  }
  EventData e(lua_tostring(L, -1));
  lua_pop(L, 1);
  lua_getfield(L, i, "Data");
  struct Pop {
    lua_State* L;
    ~Pop() { lua_pop(L, 1); }
  } pop{L};
  e.Data = script_bindings::ToAny(L, -1);
  return e;
}

}  // namespace engine

namespace {

using engine::script_detail::Guarded;

// The text of each argument from index `first` on, as the log shows compiled values.
std::vector<std::string> LogTexts(lua_State* L, int first) {
  std::vector<std::string> out;
  for (int i = first, n = lua_gettop(L); i <= n; ++i) {
    switch (lua_type(L, i)) {
      case LUA_TNIL: out.emplace_back(); break;
      case LUA_TBOOLEAN: out.push_back(LogUtils::ToText(static_cast<bool>(lua_toboolean(L, i)))); break;
      case LUA_TNUMBER:
        out.push_back(lua_isinteger(L, i) ? LogUtils::ToText(static_cast<int64_t>(lua_tointeger(L, i)))
                                          : LogUtils::ToText(static_cast<double>(lua_tonumber(L, i))));
        break;
      default: {
        engine::script_detail::CheckStack(L, 2);
        size_t len = 0;
        const char* s = luaL_tolstring(L, i, &len);
        out.emplace_back(s, len);
        lua_pop(L, 1);
      }
    }
  }
  return out;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string line;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) line += '\t';
    line += parts[i];
  }
  return line;
}

// LogUtils.Debug/Warning/Error take any number of values, as the compiled ones do; the values are
// one line, tab-separated.
int LogDebug(lua_State* L) {
  LogUtils::Debug(Joined(LogTexts(L, 1)));
  return 0;
}
int LogWarning(lua_State* L) {
  LogUtils::Warning(Joined(LogTexts(L, 1)));
  return 0;
}
int LogError(lua_State* L) {
  LogUtils::Error(Joined(LogTexts(L, 1)));
  return 0;
}

void RegisterConfig(TypeRegistry& types) {
  auto b = types.Add<AppConfig>("AppConfig");
  StaticField(b, "APP_NAME", &AppConfig::APP_NAME);
  StaticField(b, "APP_VERSION", &AppConfig::APP_VERSION);
  StaticField(b, "CHANNEL_CODE", &AppConfig::CHANNEL_CODE);
  StaticField(b, "APP_CODE", &AppConfig::APP_CODE);
  StaticField(b, "PACKAGE_VERSION_CODE", &AppConfig::PACKAGE_VERSION_CODE);
  StaticField(b, "ProjectNameForSevice", &AppConfig::ProjectNameForSevice);
  StaticField(b, "ICP_SERIES", &AppConfig::ICP_SERIES);
  StaticField(b, "APP_ASSETS_URL_HEAD", &AppConfig::APP_ASSETS_URL_HEAD);
  StaticField(b, "APP_ASSETS_URL", &AppConfig::APP_ASSETS_URL);
  StaticField(b, "APP_API_USER_URL", &AppConfig::APP_API_USER_URL);
  StaticField(b, "APP_LOG_URL", &AppConfig::APP_LOG_URL);
  StaticField(b, "APP_LOG_SERVICE_URL", &AppConfig::APP_LOG_SERVICE_URL);
  StaticField(b, "APP_SERVICE_URL", &AppConfig::APP_SERVICE_URL);
  StaticField(b, "APP_SERVER_URL", &AppConfig::APP_SERVER_URL);
  StaticField(b, "AB_PATH_HEAD", &AppConfig::AB_PATH_HEAD);
  StaticField(b, "BUILD_TYPE", &AppConfig::BUILD_TYPE);
  StaticField(b, "ASSET_TYPE", &AppConfig::ASSET_TYPE);
  StaticField(b, "FLAVOR", &AppConfig::FLAVOR);
  StaticField(b, "SYSTEM_PLATFORM", &AppConfig::SYSTEM_PLATFORM);
  StaticField(b, "APP_CHANNEL_NAME", &AppConfig::APP_CHANNEL_NAME);
  StaticField(b, "CODE_SHITINGBEI", &AppConfig::CODE_SHITINGBEI);
  StaticField(b, "SessionID", &AppConfig::SessionID);
  StaticField(b, "UserID", &AppConfig::UserID);
  StaticField(b, "RId", &AppConfig::RId);
  StaticField(b, "CodeForHttpIOError", &AppConfig::CodeForHttpIOError);
  StaticField(b, "APP_ID_FOR_QUARNEL", &AppConfig::APP_ID_FOR_QUARNEL);
  StaticField(b, "PROJECT_NAME_LOG", &AppConfig::PROJECT_NAME_LOG);
  StaticField(b, "ResouceType", &AppConfig::ResouceType);
  StaticField(b, "HotfixAbName", &AppConfig::HotfixAbName);
  StaticField(b, "LanguagePath", &AppConfig::LanguagePath);
  StaticField(b, "AssetVersionFileLocal", &AppConfig::AssetVersionFileLocal);
  StaticField(b, "AssetVersion", &AppConfig::AssetVersion);
  StaticField(b, "VersionLocalFile", &AppConfig::VersionLocalFile);
  StaticField(b, "IsLocalScript", &AppConfig::IsLocalScript);
  StaticField(b, "VerHotfix", &AppConfig::VerHotfix);
  StaticField(b, "VerAssets", &AppConfig::VerAssets);
  StaticField(b, "abPlatform", &AppConfig::abPlatform);
  StaticField(b, "cdn", &AppConfig::cdn);
  StaticField(b, "appMinCode", &AppConfig::appMinCode);
  StaticField(b, "appMaxCode", &AppConfig::appMaxCode);
  StaticField(b, "testBaseUrl", &AppConfig::testBaseUrl);
  StaticField(b, "testCND", &AppConfig::testCND);
  StaticField(b, "logLevel", &AppConfig::logLevel);
  StaticField(b, "AppConfigBytes", &AppConfig::AppConfigBytes);
  b.Constant("APP_LORVANTIQUEL", std::string(AppConfig::APP_LORVANTIQUEL))
      .Constant("APP_ZOBRANETHICURA", std::string(AppConfig::APP_ZOBRANETHICURA))
      .Constant("APP_PIRELMOSTAN", std::string(AppConfig::APP_PIRELMOSTAN))
      .Static("GetIsDebug", &AppConfig::GetIsDebug)
      .Static("GetLogLevel", &AppConfig::GetLogLevel)
      .Static("GetCDN", &AppConfig::GetCDN)
      .Static("NeedBackend", &AppConfig::NeedBackend)
      .Static("PlatformName", &AppConfig::PlatformName)
      .Static("IsPlayVideo", &AppConfig::IsPlayVideo)
      .Static("IsNewInputSystem", &AppConfig::IsNewInputSystem)
      .Static("GUIDTO16", &AppConfig::GUIDTO16)
      .Static("UUID", &AppConfig::UUID)
      .Static("Init", &AppConfig::Init)
      .Static("UpdateAssetUrlByBackend", &AppConfig::UpdateAssetUrlByBackend)
      .Static("UpdateAssetsUrl", &AppConfig::UpdateAssetsUrl)
      .Static("BackendRoot", &AppConfig::BackendRoot)
      .Static("WebSocketHost", &AppConfig::WebSocketHost)
      .Static("LanAssetRoot", &AppConfig::LanAssetRoot);
}

void RegisterLogging(TypeRegistry& types) {
  struct Levels {};
  types.Add<Levels>("mLogLevel")
      .Constant("ALL", mLogLevel::ALL)
      .Constant("INFO", mLogLevel::INFO)
      .Constant("WARN", mLogLevel::WARN)
      .Constant("ERROR", mLogLevel::ERROR)
      .Constant("NONE", mLogLevel::NONE);

  types.Add<LogUtils>("LogUtils")
      .Static("Log", [](std::string text) { LogUtils::Log(text); })
      .Native("Debug", Guarded<LogDebug>)
      .Native("Warning", Guarded<LogWarning>)
      .Native("Error", Guarded<LogError>)
      .Static("LogSocket", [](std::string text) { LogUtils::LogSocket(text); })
      .Static("SetLogLevel", &LogUtils::SetLogLevel)
      .Static("GetLogLevel", &LogUtils::GetLogLevel)
      .Static("BeginSample", [](std::string name) { LogUtils::BeginSample(name); })
      .Static("EndSample", &LogUtils::EndSample)
      .Static("GetStackInfo", [](std::string signature) { return LogUtils::GetStackInfo(signature); });
}

// A JSON array as the list of values a usage record takes.
std::vector<nlohmann::ordered_json> JsonList(const nlohmann::ordered_json& j) {
  if (!j.is_array()) throw std::invalid_argument("a sequence of values is expected");
  return std::vector<nlohmann::ordered_json>(j.begin(), j.end());
}

void RegisterUsageLog(TypeRegistry& types) {
  struct Kinds {};
  types.Add<Kinds>("DATALOG_MSM_FOR_CORE")
      .Constant("APP_VISIT", static_cast<int>(DATALOG_MSM_FOR_CORE::APP_VISIT))
      .Constant("EVENT", static_cast<int>(DATALOG_MSM_FOR_CORE::EVENT))
      .Constant("EVENT_IMME", static_cast<int>(DATALOG_MSM_FOR_CORE::EVENT_IMME));
  struct Ids {};
  types.Add<Ids>("LOG_EVENT_ID_FOR_CORE")
      .Constant("LOGE_START_N", std::string(LOG_EVENT_ID_FOR_CORE::LOGE_START_N))
      .Constant("LOGE_PREVACY", std::string(LOG_EVENT_ID_FOR_CORE::LOGE_PREVACY))
      .Constant("START", std::string(LOG_EVENT_ID_FOR_CORE::START))
      .Constant("CHECK_VERSION", std::string(LOG_EVENT_ID_FOR_CORE::CHECK_VERSION))
      .Constant("HOTFIX_UPDATE", std::string(LOG_EVENT_ID_FOR_CORE::HOTFIX_UPDATE));

  using Log = DataLogManagerForCore;
  using On = script_bindings::On<Log, &Log::Ins>;
  auto kind = [](int msm) {
    if (msm < 0 || msm > static_cast<int>(DATALOG_MSM_FOR_CORE::EVENT_IMME))
      throw std::invalid_argument("no usage record kind " + std::to_string(msm));
    return static_cast<DATALOG_MSM_FOR_CORE>(msm);
  };
  auto b = types.Add<Singleton<Log>>("DataLogManagerForCore");
  b.StaticProperty("Ins", [] { return Singleton<Log>::Handle(); })
      .Static("GetTimeStamp", &Log::GetTimeStamp)
      .Property("IsLock", On::Call(&Log::IsLock), On::Call(&Log::set_IsLock))
      // SendMsm(msm, para) or SendMsm(map), as the two compiled overloads.
      .Method("SendMsm",
              [kind](Singleton<Log>*, nlohmann::ordered_json first, std::optional<nlohmann::ordered_json> para) {
                if (!para) return Log::Ins()->SendMsm(first);
                DATALOG_MSM_FOR_CORE msm = kind(first.get<int>());
                Log::Ins()->SendMsm(msm, JsonList(*para));
              })
      .Method("SendMsmImme",
              [kind](Singleton<Log>*, int msm, nlohmann::ordered_json para) {
                DATALOG_MSM_FOR_CORE k = kind(msm);
                Log::Ins()->SendMsmImme(k, JsonList(para));
              })
      .Method("SendAccess", On::Call(&Log::SendAccess))
      .Method("WaitingCount", On::Call(&Log::WaitingCount));
  On::Field(b, "mac", &Log::mac);
  On::Field(b, "timestamp", &Log::timestamp);
  On::Field(b, "ServerAdress", &Log::ServerAdress);
}

void RegisterTimers(TypeRegistry& types) {
  using TM = TimeManager;
  using On = script_bindings::On<TM, &TM::Instance>;
  struct Kinds {};
  types.Add<Kinds>("TimeEventType")
      .Constant("deadLine", TimeEventType::deadLine)
      .Constant("countDown", TimeEventType::countDown)
      .Constant("countDownMs", TimeEventType::countDownMs)
      .Constant("sec", TimeEventType::sec)
      .Constant("ms", TimeEventType::ms)
      .Constant("minute", TimeEventType::minute);
  types.Add<Singleton<TM>>("TimeManager")
      .StaticProperty("Instance", [] { return Singleton<TM>::Handle(); })
      .Static("Tick", &TM::Tick)
      .Static("DisposeClass", &TM::DisposeClass)
      .Static("GetTimeStamp", [](double localMs) {
        return TM::GetTimeStamp(TM::LocalDateTime(std::chrono::milliseconds(static_cast<int64_t>(localMs))));
      })
      .Static("TimeStampToDateTime", [](double timeStamp) {
        return static_cast<double>(TM::TimeStampToDateTime(timeStamp).time_since_epoch().count());
      })
      .Method("SetDeadLine", On::Call(&TM::SetDeadLine))
      .Method("SetDeadLineStr", On::Call(&TM::SetDeadLineStr))
      .Method("SetDeadLineMs", On::Call(&TM::SetDeadLineMs))
      .Method("SetCountDown", On::Call(&TM::SetCountDown))
      .Method("SetCountDownMs", On::Call(&TM::SetCountDownMs))
      .Method("SetEverySecond", On::Call(&TM::SetEverySecond))
      .Method("SetEverySecondByTime", On::Call(&TM::SetEverySecondByTime))
      .Method("SetEveryMs", On::Call(&TM::SetEveryMs))
      .Method("SetEveryMsByTime", On::Call(&TM::SetEveryMsByTime))
      .Method("SetEveryMinute", On::Call(&TM::SetEveryMinute))
      .Method("SetEveryMinuteByTime", On::Call(&TM::SetEveryMinuteByTime))
      .Method("RemoveTime", On::Call(&TM::RemoveTime))
      .Method("Clear", On::Call(&TM::Clear))
      .Method("SetServerTime", On::Call(&TM::SetServerTime))
      .Method("GetNowTimeMs", On::Call(&TM::GetNowTimeMs))
      .Method("GetNowTime", On::Call(&TM::GetNowTime))
      .Method("GetFrameTime", On::Call(&TM::GetFrameTime))
      .Method("GetSysTime", On::Call(&TM::GetSysTime))
      .Method("GetVexaTime", On::Call(&TM::GetVexaTime))
      .Method("GetAddTime", On::Call(&TM::GetAddTime));
}

}  // namespace

namespace engine {

// A data table: id -> its rows, each row a JSON value.
template <>
struct LuaValue<std::shared_ptr<const DataManager::Table>> {
  static void Push(lua_State* L, const std::shared_ptr<const DataManager::Table>& t) {
    if (!t) {
      lua_pushnil(L);
      return;
    }
    script_detail::CheckStack(L, 4);
    lua_createtable(L, 0, static_cast<int>(t->size()));
    for (const auto& [id, rows] : *t) {
      lua_createtable(L, static_cast<int>(rows.size()), 0);
      for (size_t i = 0; i < rows.size(); ++i) {
        ScriptJsonMapper::Push(L, rows[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
      }
      lua_rawseti(L, -2, id);
    }
  }
};

// A localized text table: id -> text.
template <>
struct LuaValue<std::shared_ptr<const DataManager::LocalizedTable>> {
  static void Push(lua_State* L, const std::shared_ptr<const DataManager::LocalizedTable>& t) {
    if (!t) {
      lua_pushnil(L);
      return;
    }
    script_detail::CheckStack(L, 3);
    lua_createtable(L, 0, static_cast<int>(t->size()));
    for (const auto& [id, text] : *t) {
      LuaValue<std::string>::Push(L, text);
      lua_rawseti(L, -2, id);
    }
  }
};

}  // namespace engine

namespace {

void RegisterTables(TypeRegistry& types) {
  using DM = DataManager;
  using On = script_bindings::On<DM, &DM::Instance>;
  types.Add<Singleton<DM>>("DataManager")
      .StaticProperty("Instance", [] { return Singleton<DM>::Handle(); })
      .Method("UpdateConfig", On::Call(&DM::UpdateConfig))
      .Method("UpdateLocalized", On::Call(&DM::UpdateLocalized))
      .Method("HasLocalized", On::Call(&DM::HasLocalized))
      .Method("DelLocalized", On::Call(&DM::DelLocalized))
      .Method("GetLocalized", On::Call(&DM::GetLocalized))
      .Method("GetForm", On::Call(&DM::GetForm));

  // The field list of a command in its text form ("(S, U, (I, F), B)"); nil when it has none.
  types.Add<ProtocolForm>("ProtocolForm").Static("GetForm", [](int p) -> std::optional<std::string> {
    const ParsedForm* form = ProtocolForm::GetForm(p);
    if (!form) return std::nullopt;
    return FormText(*form);
  });
}

// EventRegister.AddEventListoner(type, fn) / RemoveEventListoner(type, fn): a script listener is
// known by its function, so the same function removes it. Once its domain has closed, a listener
// left registered hears nothing.
EventCallback ScriptListener(lua_State* L) {
  auto fn = engine::script_detail::ToFunction<void(EventData)>(L, 2);
  char key[32];
  std::snprintf(key, sizeof key, "%p", lua_topointer(L, 2));
  const auto& box = engine::AppDomain::Of(L).box();
  std::weak_ptr<engine::script_detail::StateBox> weak = box;
  return EventCallback::Keyed(box.get(), key, [fn = std::move(fn), weak](EventData& e) {
    auto open = weak.lock();
    if (open && open->L) fn(e);
  });
}

int AddListener(lua_State* L) {
  std::string type = LuaValue<std::string>::Get(L, 1);
  if (lua_type(L, 2) != LUA_TFUNCTION) engine::script_detail::BadArgument(L, 2, "function");
  EventRegister::AddEventListoner(type, ScriptListener(L));
  return 0;
}

int RemoveListener(lua_State* L) {
  std::string type = LuaValue<std::string>::Get(L, 1);
  if (lua_type(L, 2) != LUA_TFUNCTION) engine::script_detail::BadArgument(L, 2, "function");
  EventRegister::RemoveEventListoner(type, ScriptListener(L));
  return 0;
}

// EventRegister.Dispatch(type [, data]) or Dispatch(eventData).
int DispatchEvent(lua_State* L) {
  if (lua_istable(L, 1)) {
    EventData e = LuaValue<EventData>::Get(L, 1);
    EventRegister::Dispatch(e);
    return 0;
  }
  std::string type = LuaValue<std::string>::Get(L, 1);
  if (lua_isnoneornil(L, 2)) EventRegister::Dispatch(type);
  else EventRegister::Dispatch(type, script_bindings::ToAny(L, 2));
  return 0;
}

void RegisterEvents(TypeRegistry& types) {
  struct Names {};
  types.Add<Names>("ENUM_EVENT_CORE")
      .Constant("LANGUAGE_SWITCH", std::string(ENUM_EVENT_CORE::LANGUAGE_SWITCH))
      .Constant("MUSIC_PLAY_BG", std::string(ENUM_EVENT_CORE::MUSIC_PLAY_BG))
      .Constant("MUSIC_PLAY_EFFECT", std::string(ENUM_EVENT_CORE::MUSIC_PLAY_EFFECT))
      .Constant("MUSIC_PLAY_DIALOG", std::string(ENUM_EVENT_CORE::MUSIC_PLAY_DIALOG))
      .Constant("TIPS_CLOSE", std::string(ENUM_EVENT_CORE::TIPS_CLOSE));
  types.Add<EventRegister>("EventRegister")
      .Native("AddEventListoner", Guarded<AddListener>)
      .Native("RemoveEventListoner", Guarded<RemoveListener>)
      .Native("Dispatch", Guarded<DispatchEvent>)
      .Static("ListonerCount", [](std::string type) { return EventRegister::ListonerCount(type); })
      .Static("EventCount", &EventRegister::EventCount);
}

// A string_view taking helper as one taking a script string.
template <class R>
auto Text1(R (*f)(std::string_view)) {
  return [f](std::string a) { return f(a); };
}
template <class R>
auto Text2(R (*f)(std::string_view, std::string_view)) {
  return [f](std::string a, std::string b) { return f(a, b); };
}

// StringTools.Format(text, values...): each value in its log text form.
int FormatText(lua_State* L) {
  std::string text = LuaValue<std::string>::Get(L, 1);
  LuaValue<std::string>::Push(L, StringTools::FormatValues(text, LogTexts(L, 2)));
  return 1;
}

// A match as the script reads it: {Value, Index, Length, Groups = {{Success, Value, Index, Length}, ...}}.
nlohmann::ordered_json MatchRecord(const RegexMatch& m) {
  nlohmann::ordered_json groups = nlohmann::ordered_json::array();
  for (const RegexGroup& g : m.Groups)
    groups.push_back({{"Success", g.Success}, {"Value", g.Value}, {"Index", g.Index}, {"Length", g.Length}});
  return {{"Value", m.Value}, {"Index", m.Index}, {"Length", m.Length}, {"Groups", std::move(groups)}};
}

void RegisterStrings(TypeRegistry& types) {
  using S = StringTools;
  types.Add<S>("StringTools")
      .Static("GetFirstMatchStruct",
              [](std::string text, std::string pattern) -> std::optional<nlohmann::ordered_json> {
                auto m = S::GetFirstMatchStruct(text, pattern);
                if (!m) return std::nullopt;
                return MatchRecord(*m);
              })
      .Static("GetAllMatchsStruct",
              [](std::string text, std::string pattern) -> std::optional<nlohmann::ordered_json> {
                auto all = S::GetAllMatchsStruct(text, pattern);
                if (!all) return std::nullopt;
                nlohmann::ordered_json out = nlohmann::ordered_json::array();
                for (const RegexMatch& m : *all) out.push_back(MatchRecord(m));
                return out;
              })
      .Static("GetFirstMatch", Text2(&S::GetFirstMatch))
      .Static("GetAllMatchs", Text2(&S::GetAllMatchs))
      .Static("GetAllMatchs2", Text2(&S::GetAllMatchs2))
      .Static("GetLegitimateIP", Text1(&S::GetLegitimateIP))
      .Static("Split", Text2(&S::Split))
      .Static("Split2", Text2(&S::Split2))
      .Static("Replace",
              [](std::string text, std::string pattern, std::optional<std::string> replacement) {
                std::optional<std::string_view> r;
                if (replacement) r = *replacement;
                return S::Replace(text, pattern, r);
              })
      .Static("RemoveReturn", Text1(&S::RemoveReturn))
      .Static("IsNumber", Text1(&S::IsNumber))
      .Native("Format", Guarded<FormatText>)
      .Static("RemoveAndInsert",
              [](std::string target, int startIdx, int count, std::optional<std::string> value) {
                std::optional<std::string_view> v;
                if (value) v = *value;
                return S::RemoveAndInsert(target, startIdx, count, v);
              })
      .Static("ChangePathFormat", Text1(&S::ChangePathFormat))
      .Static("UrlEncode", Text1(&S::UrlEncode))
      .Static("GetExName", Text1(&S::GetExName))
      .Static("RemoveExName", Text1(&S::RemoveExName))
      .Static("isNeedUpdata", Text2(&S::isNeedUpdata))
      .Static("CompareVer", Text2(&S::CompareVer))
      .Static("String2Unicode", Text1(&S::String2Unicode))
      .Static("String2Unicodes",
              [](std::string text) {
                std::vector<ScriptValue> out;
                for (int32_t c : S::String2Unicodes(text)) out.emplace_back(static_cast<int64_t>(c));
                return out;
              })
      .Static("GetCharGBKCode", [](std::string text) { return S::GetCharGBKCode(std::string_view(text)); })
      .Static("Encrypt", Text1(&S::Encrypt))
      .Static("Decrypt", Text1(&S::Decrypt))
      .Static("GetIntVal", Text1(&S::GetIntVal))
      .Static("GetFloatVal", Text1(&S::GetFloatVal))
      .Static("GetBoolVal", Text1(&S::GetBoolVal))
      .Static("ParseInt32", Text1(&S::ParseInt32));
  // The stateless instance is the type itself: StringTools.Instance.Split(...) reads as the static.
  lua_State* L = types.state();
  lua_getglobal(L, "StringTools");
  lua_pushliteral(L, "Instance");
  lua_pushvalue(L, -2);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void RegisterFiles(TypeRegistry& types) {
  using F = Tools::FileManager;
  types.Add<F>("Tools.FileManager")
      .Constant("SAVE_PATH", std::string(F::SAVE_PATH))
      .Static("SaveFile", &F::SaveFile)
      .Static("SaveFileUTF8NoBom", &F::SaveFileUTF8NoBom)
      // The encoding by its name ("utf-8", "gbk", "utf-16", ...).
      .Static("SaveFileByCode",
              [](std::string path, std::string content, std::string charset) {
                F::SaveFileByCode(path, content, TextEncoding::GetEncoding(charset));
              })
      .Static("ReadFileTextByEncode",
              [](std::string path, std::string charset) {
                return F::ReadFileTextByEncode(path, TextEncoding::GetEncoding(charset));
              })
      .Static("SaveLine", &F::SaveLine)
      .Static("SaveAllLines", &F::SaveAllLines)
      .Static("SaveBytes", &F::SaveBytes)
      .Static("CheckFileSavePath", &F::CheckFileSavePath)
      .Static("ReadFileText", &F::ReadFileText)
      .Static("ReadAllLines", &F::ReadAllLines)
      .Static("ReadFileBytes", &F::ReadFileBytes)
      .Static("GetFileSize", &F::GetFileSize)
      .Static("IsFileExists", &F::IsFileExists)
      .Static("IsDirectoryExists", &F::IsDirectoryExists)
      .Static("CheckDirection", &F::CheckDirection)
      .Static("DelFile", &F::DelFile)
      .Static("DelFolder", &F::DelFolder)
      .Static("DelDir", &F::DelDir)
      .Static("GetAllFiles", &F::GetAllFiles)
      .Static("GetAllFilesExcept", &F::GetAllFilesExcept)
      .Static("GetAllFilesIncludeList", [](std::string path, std::vector<std::string> exName) {
        return F::GetAllFilesIncludeList(path, exName);
      })
      .Static("GetAllFilesExceptList", [](std::string path, std::vector<std::string> exName) {
        return F::GetAllFilesExceptList(path, exName);
      })
      .Static("GetSubFiles", &F::GetSubFiles)
      .Static("GetSubFilesExcept", &F::GetSubFilesExcept)
      .Static("GetSubFilesIncude", &F::GetSubFilesIncude)
      .Static("GetSubFolders", &F::GetSubFolders)
      .Static("CopyFile", &F::CopyFile)
      .Static("MoveFile", &F::MoveFile)
      .Static("MoveFolder", &F::MoveFolder)
      .Static("CopyFolder", &F::CopyFolder)
      .Static("CopyFolderByExName", &F::CopyFolderByExName)
      .Static("CopyFolderByExceptExName", &F::CopyFolderByExceptExName);

  using P = Tools::FilePathHelper;
  types.Add<P>("Tools.FilePathHelper")
      .Static("GetLocalPath", &P::GetLocalPath)
      .Static("GetProjectPath", &P::GetProjectPath)
      .Static("GetExName", Text1(&P::GetExName))
      .Static("GetPackName", Text1(&P::GetPackName))
      .Static("GetTableName", Text1(&P::GetTableName))
      .Static("GetFileName", Text1(&P::GetFileName))
      .Static("GetFileNameRemoveEx", Text1(&P::GetFileNameRemoveEx))
      .Static("RemoveExName", Text1(&P::RemoveExName))
      .Static("ExternalFilesPath", [](std::optional<std::string> storageRoot, std::string packageName) {
        return P::ExternalFilesPath(storageRoot, packageName);
      });
}

void RegisterIdentity(TypeRegistry& types) {
  types.Add<Md5Utils>("Md5Utils")
      .Static("GetMD5", [](std::string text) { return Md5Utils::GetMD5(text); })
      .Static("GetMacAddress", &Md5Utils::GetMacAddress);
}

// The lifecycle hook components: their hooks are script functions.
void RegisterHooks(TypeRegistry& types) {
  auto mono = types.Add<SMono, engine::Component>("SMono");
  mono.Field("OnMonoEnable", &SMono::OnMonoEnable)
      .Field("OnMonoDisable", &SMono::OnMonoDisable)
      .Field("OnMonoDestroy", &SMono::OnMonoDestroy);

  using A = SMonoForAnimationClip;
  types.Add<A, SMono>("SMonoForAnimationClip")
      .Field("OnACEventInt", &A::OnACEventInt)
      .Field("OnACEventFloat", &A::OnACEventFloat)
      // A text or nil, as the animation event gives it.
      .Property(
          "OnACEventStr",
          [](A* a) -> std::function<void(ScriptValue)> {
            if (!a) engine::script_detail::ThrowDestroyed();
            auto hook = a->OnACEventStr;
            if (!hook) return nullptr;
            return [hook](ScriptValue v) {
              auto* text = std::get_if<std::string>(&v);
              hook(text ? std::optional<std::string>(*text) : std::nullopt);
            };
          },
          [](A* a, std::function<void(ScriptValue)> fn) {
            if (!a) engine::script_detail::ThrowDestroyed();
            if (!fn) {
              a->OnACEventStr = nullptr;
              return;
            }
            a->OnACEventStr = [fn](const std::optional<std::string>& s) {
              fn(s ? ScriptValue(*s) : ScriptValue());
            };
          })
      .Method("OnEventInt", &A::OnEventInt)
      .Method("OnEventFloat", &A::OnEventFloat)
      .Method("OnEventStr", [](A* a, std::optional<std::string> s) {
        if (!a) engine::script_detail::ThrowDestroyed();
        a->OnEventStr(s);
      });
}

}  // namespace

void RegisterFoundationShapes(engine::DelegateShapes& shapes) {
  if (!shapes.FindByName("Action<EventData>")) shapes.RegisterMethod<EventData>("Action<EventData>");
}

void RegisterFoundationTypes(engine::AppDomain& domain) {
  TypeRegistry& types = domain.types();
  RegisterConfig(types);
  RegisterLogging(types);
  RegisterUsageLog(types);
  RegisterTimers(types);
  RegisterTables(types);
  RegisterEvents(types);
  RegisterStrings(types);
  RegisterFiles(types);
  RegisterIdentity(types);
  RegisterHooks(types);
}
