#include "net/script_bindings.h"

#include <limits>
#include <optional>

#include "engine/core/engine.h"
#include "engine/script/script_json_mapper.h"
#include "foundation/script_bindings.h"
#include "foundation/protocol_form.h"
#include "net/back_end_manager.h"
#include "net/http_senter.h"
#include "net/socket_manager.h"
#include "net/web_socket_manager.h"

using engine::LuaValue;
using engine::TypeRegistry;
using script_bindings::Singleton;

namespace engine {

void LuaValue<SocketValueList>::Push(lua_State* L, const SocketValueList& list) {
  script_detail::CheckStack(L, 3);
  lua_createtable(L, static_cast<int>(list.size()), 0);
  for (size_t i = 0; i < list.size(); ++i) {
    const SocketValue& v = list[i];
    switch (v.kind()) {
      case SocketValue::Kind::Empty: lua_pushboolean(L, 0); break;
      case SocketValue::Kind::Bool: lua_pushboolean(L, v.AsBool()); break;
      case SocketValue::Kind::Short: lua_pushinteger(L, v.AsShort()); break;
      case SocketValue::Kind::Int: lua_pushinteger(L, v.AsInt()); break;
      case SocketValue::Kind::Float: lua_pushnumber(L, v.AsFloat()); break;
      case SocketValue::Kind::Long: lua_pushinteger(L, v.AsLong()); break;
      case SocketValue::Kind::Text: LuaValue<std::string>::Push(L, v.AsText()); break;
      case SocketValue::Kind::List: Push(L, v.AsList()); break;
    }
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
}

namespace {
SocketValueList ReadList(lua_State* L, int index, int argIndex, int depth) {
  if (!lua_istable(L, index)) script_detail::BadArgument(L, argIndex, "sequence of values");
  if (depth > 64) throw std::invalid_argument("the value list nests too deep");
  index = lua_absindex(L, index);
  SocketValueList out;
  lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, index));
  for (lua_Integer k = 1; k <= n; ++k) {
    script_detail::CheckStack(L, 2);
    lua_rawgeti(L, index, k);
    struct Pop {
      lua_State* L;
      ~Pop() { lua_pop(L, 1); }
    } pop{L};
    switch (lua_type(L, -1)) {
      case LUA_TBOOLEAN: out.emplace_back(static_cast<bool>(lua_toboolean(L, -1))); break;
      case LUA_TSTRING: out.emplace_back(LuaValue<std::string>::Get(L, -1)); break;
      case LUA_TNUMBER:
        if (lua_isinteger(L, -1)) {
          lua_Integer v = lua_tointeger(L, -1);
          if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            out.emplace_back(static_cast<int32_t>(v));
          else out.emplace_back(static_cast<int64_t>(v));
        } else {
          out.emplace_back(static_cast<float>(lua_tonumber(L, -1)));
        }
        break;
      case LUA_TTABLE: out.emplace_back(ReadList(L, -1, argIndex, depth + 1)); break;
      default: script_detail::BadArgument(L, argIndex, "sequence of booleans, numbers, strings and lists");
    }
  }
  return out;
}
}  // namespace

SocketValueList LuaValue<SocketValueList>::Get(lua_State* L, int i) { return ReadList(L, i, i, 0); }

}  // namespace engine

namespace {

void RegisterJson(TypeRegistry& types) {
  types.Add<ScriptJson>("ScriptJson")
      .Static("Parse", [](std::string text) { return ScriptJson::Parse(text); })
      .Static("ToJson", [](ScriptJson value) { return value.ToJson(); });
}

// What a finished request tells the script: {url, method, isDone, error, responseCode, text}.
nlohmann::ordered_json RequestRecord(const std::shared_ptr<engine::WebRequest>& r) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  if (!r) return j;
  j["url"] = r->url();
  j["method"] = r->method();
  j["isDone"] = r->isDone();
  j["error"] = r->error();
  j["responseCode"] = r->responseCode();
  j["text"] = r->text();
  return j;
}

BackEndManager::Callback ToRequestCallback(std::function<void(nlohmann::ordered_json)> fn) {
  if (!fn) return nullptr;
  return [fn = std::move(fn)](const std::shared_ptr<engine::WebRequest>& r) { fn(RequestRecord(r)); };
}

// HttpSenter.Post(url, data, success, fail) or, with a timeout, Post(url, data, success,
// fail(code, json), timeout), as the two compiled overloads.
int Post(lua_State* L) {
  std::string url = LuaValue<std::string>::Get(L, 1);
  std::string data = LuaValue<std::string>::Get(L, 2);
  auto ok = LuaValue<std::function<void(ScriptJson)>>::Get(L, 3);
  HttpSenter::JsonCallback success;
  if (ok) success = [ok](const ScriptJson& j) { ok(j); };
  if (lua_isnoneornil(L, 5)) {
    HttpSenter::Post(url, data, std::move(success), LuaValue<std::function<void(int)>>::Get(L, 4));
    return 0;
  }
  int timeout = LuaValue<int>::Get(L, 5);
  auto fail = LuaValue<std::function<void(int, ScriptJson)>>::Get(L, 4);
  HttpSenter::CodeJsonCallback failure;
  if (fail) failure = [fail](int code, const ScriptJson& j) { fail(code, j); };
  HttpSenter::Post(url, data, std::move(success), std::move(failure), timeout);
  return 0;
}

void RegisterHttp(TypeRegistry& types) {
  types.Add<HttpSenter>("HttpSenter")
      .Constant("SuccessCode", HttpSenter::SuccessCode)
      .Constant("TransportFailureCode", HttpSenter::TransportFailureCode)
      .Native("Post", engine::script_detail::Guarded<Post>)
      .Static("Get", [](std::string url, std::function<void(std::string)> ok, std::function<void(int)> fail) {
        HttpSenter::TextCallback success;
        if (ok) success = [ok](const std::string& text) { ok(text); };
        HttpSenter::Get(url, std::move(success), std::move(fail));
      });

  using B = BackEndManager;
  using On = script_bindings::On<B, &B::Instance>;
  auto args = [](const nlohmann::ordered_json& j) {
    B::Args out;
    if (j.is_null()) return out;
    if (!j.is_object()) throw std::invalid_argument("the arguments of a backend call are a table of named values");
    for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = it.value();
    return out;
  };
  types.Add<Singleton<B>>("BackEndManager")
      .StaticProperty("Instance", [] { return Singleton<B>::Handle(); })
      .Method("GetBaseUrl", On::Call(&B::GetBaseUrl))
      .Method("GetKey", On::Call(&B::GetKey))
      .Method("AskBackEndAPI",
              [args](Singleton<B>*, std::string api, nlohmann::ordered_json a,
                     std::function<void(nlohmann::ordered_json)> cb) {
                B::Instance()->AskBackEndAPI(api, args(a), ToRequestCallback(std::move(cb)));
              })
      .Method("AskPlatformInfo",
              [](Singleton<B>*, std::function<void(nlohmann::ordered_json)> cb) {
                B::Instance()->AskPlatformInfo(ToRequestCallback(std::move(cb)));
              })
      .Method("GetErrorCode", On::Call(&B::GetErrorCode))
      .Method("DownloadFile",
              [](Singleton<B>*, std::string url, std::function<void(nlohmann::ordered_json)> cb) {
                B::Instance()->DownloadFile(url, ToRequestCallback(std::move(cb)));
              })
      .Static("GetValue", &B::GetValue)
      .Static("GetStringValue", &B::GetStringValue)
      .Static("GetIntValue", &B::GetIntValue)
      .Static("KeyLess", &B::KeyLess);
}

// A script command handler: the decoded values as a sequence (copied: the list is reused).
CommandHandlers::Handler ToHandler(std::function<void(SocketValueList)> fn) {
  if (!fn) throw std::invalid_argument("a command handler is needed");
  return [fn = std::move(fn)](const SocketValueList* values) { fn(values ? *values : SocketValueList{}); };
}

// A script handler of a channel event, which the TCP channel raises on its network thread: the
// script runs on the main thread only, so the call is posted there from any other thread, and the
// handler (which holds the script function) is let go of on the main thread too.
std::function<void()> OnMainThread(std::function<void()> fn) {
  using F = std::function<void()>;
  std::shared_ptr<F> held(new F(std::move(fn)), [](F* p) {
    if (engine::Engine::isMainThread()) delete p;
    else engine::Engine::PostToMainThread([p] { delete p; });
  });
  return [held] {
    if (engine::Engine::isMainThread()) (*held)();
    else engine::Engine::PostToMainThread([held] { (*held)(); });
  };
}

// One connection event of a channel as an add_/remove_ pair; add_ gives the token remove_ takes.
template <class T>
void ChannelEvent(engine::TypeBuilder<Singleton<T>>& b, const std::string& name, ::ChannelEvent<> T::*event) {
  b.Method(("add_" + name).c_str(), [event](Singleton<T>*, std::function<void()> fn) {
     if (!fn) throw std::invalid_argument("a handler is needed");
     return static_cast<int64_t>((T::Ins().*event).Add(OnMainThread(std::move(fn))));
   })
      .Method(("remove_" + name).c_str(), [event](Singleton<T>*, int64_t token) {
        (T::Ins().*event).Remove(static_cast<uint64_t>(token));
      });
}

// The script has one kind of integer and one of number; the command's field list says which
// kind each value is sent as. Values that do not fit their field are left for the encoder to refuse.
void FitToForm(SocketValueList& values, const ParsedForm& form) {
  for (size_t i = 0; i < values.size() && i < form.size(); ++i) {
    SocketValue& v = values[i];
    const FormEntry& entry = form[i];
    if (entry.IsGroup()) {
      if (!v.IsList()) continue;
      for (SocketValue& record : v.AsList())
        if (record.IsList()) FitToForm(record.AsList(), entry.group);
      continue;
    }
    const int64_t* whole = nullptr;
    int64_t widened = 0;
    if (const int32_t* i32 = v.If<int32_t>()) widened = *i32, whole = &widened;
    else whole = v.If<int64_t>();
    switch (entry.kind) {
      case FormEntry::Kind::Short:
        if (whole && *whole >= std::numeric_limits<int16_t>::min() && *whole <= std::numeric_limits<int16_t>::max())
          v = SocketValue(static_cast<int16_t>(*whole));
        break;
      case FormEntry::Kind::Long:
        if (whole) v = SocketValue(*whole);
        break;
      case FormEntry::Kind::Float:
        if (whole) v = SocketValue(static_cast<float>(*whole));
        break;
      default: break;
    }
  }
}

template <class T>
bool SendFromScript(int p, SocketValueList values) {
  if (const ParsedForm* form = ProtocolForm::GetForm(p)) FitToForm(values, *form);
  return T::Ins().SendData(p, values);
}

// What both channels have: Ins, SendData, RegisterHandler and the connection events.
template <class T>
engine::TypeBuilder<Singleton<T>> Channel(TypeRegistry& types, const char* name) {
  auto b = types.Add<Singleton<T>>(name);
  b.StaticProperty("Ins", [] { return Singleton<T>::Handle(); })
      .Method("SendData", [](Singleton<T>*, int p, SocketValueList values) { return SendFromScript<T>(p, values); })
      .Method("RegisterHandler", [](Singleton<T>*, int p, std::function<void(SocketValueList)> fn) {
        T::Ins().RegisterHandler(p, ToHandler(std::move(fn)));
      });
  ChannelEvent<T>(b, "OnConnected", &T::OnConnected);
  ChannelEvent<T>(b, "OnDisConnected", &T::OnDisConnected);
  return b;
}

void RegisterChannels(TypeRegistry& types) {
  using S = SocketManager;
  using OnS = script_bindings::On<S, &S::Ins>;
  Channel<S>(types, "SocketManager")
      .Method("ConnectSocket", OnS::Call(&S::ConnectSocket))
      .Method("DisConnect", OnS::Call(&S::DisConnect))
      .Method("TestReceive", OnS::Call(&S::TestReceive))
      .Method("PacketsWaiting", OnS::Call(&S::PacketsWaiting));

  using W = WebSocketManager;
  using OnW = script_bindings::On<W, &W::Ins>;
  Channel<W>(types, "WebSocketManager")
      .Method("ConnectSocket", OnW::Call(&W::ConnectSocket))
      .Method("Close", OnW::Call(&W::Close));
}

}  // namespace

void RegisterNetShapes(engine::DelegateShapes& shapes) {
  if (!shapes.FindByName("Action<ScriptJson>")) shapes.RegisterMethod<ScriptJson>("Action<ScriptJson>");
  if (!shapes.FindByName("Action<int,ScriptJson>")) shapes.RegisterMethod<int, ScriptJson>("Action<int,ScriptJson>");
  if (!shapes.FindByName("Action<List<object>>")) shapes.RegisterMethod<SocketValueList>("Action<List<object>>");
}

void RegisterNetTypes(engine::AppDomain& domain) {
  TypeRegistry& types = domain.types();
  RegisterJson(types);
  RegisterHttp(types);
  RegisterChannels(types);
}
