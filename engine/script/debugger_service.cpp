#include "engine/script/debugger_service.h"

#include <lua.hpp>

#include <charconv>
#include <climits>
#include <filesystem>

#include "engine/core/guarded_call.h"
#include "engine/core/settings.h"
#include "engine/script/app_domain.h"

namespace engine {

namespace {

constexpr int kThreadId = 1;  // the logic runs on the main thread alone

int Depth(lua_State* L) {
  lua_Debug ar;
  int level = 0;
  while (lua_getstack(L, level, &ar)) ++level;
  return level;
}

std::string Normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

// Fields of a client's message, read without trusting their types.
// A number beyond int reads as absent, not as the int its low bits make.
int IntArg(const nlohmann::json& args, const char* key, int fallback) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_number_integer()) return fallback;
  if (it->is_number_unsigned()) {
    auto u = it->get<uint64_t>();
    return u <= static_cast<uint64_t>(INT_MAX) ? static_cast<int>(u) : fallback;
  }
  auto v = it->get<int64_t>();
  return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : fallback;
}

std::string TextArg(const nlohmann::json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

nlohmann::json ObjectArg(const nlohmann::json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_object() ? *it : nlohmann::json::object();
}

}  // namespace

int DebuggerService::ConfiguredPort() {
  auto text = Settings::Find("script_debugger_port");
  if (!text) return kDefaultPort;
  int port = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), port);
  if (ec != std::errc() || end != text->data() + text->size() || port < 1 || port > 65535)
    throw std::invalid_argument("the setting script_debugger_port is not a port: " + *text);
  return port;
}

DebuggerService::DebuggerService(AppDomain& domain)
    : domain_(domain),
      server_({.onMessage = [this](int session, nlohmann::json message) {
                 if (TextArg(message, "command") == "pause") channel_.pauseRequested.store(true);
                 channel_.Push({session, std::move(message)});
               },
               .onClose = [this](int session) { channel_.Push({session, nullptr}); }}),
      inspector_(domain.symbols()) {}

DebuggerService::~DebuggerService() { Stop(); }

void DebuggerService::Start(int port) {
  if (port < 0 || port > 65535) throw std::invalid_argument("not a port: " + std::to_string(port));
  // No console line: the loader's start-up lines are fixed, and the port is the setting's.
  server_.Start(static_cast<uint16_t>(port));
}

void DebuggerService::Stop() {
  server_.Stop();
  if (session_) Detach();
  if (hooked_) {
    lua_sethook(domain_.state(), nullptr, 0, 0);
    hooked_ = false;
  }
}

// ---- the hook (main thread, inside the script) ----

void DebuggerService::Hook(lua_State* L, lua_Debug* ar) {
  DebuggerService* self = AppDomain::Of(L).debuggerIfAny();
  // A coroutine made while the hook was set keeps it; it lets go on its first event after that.
  if (!self || !self->HookWanted()) {
    lua_sethook(L, nullptr, 0, 0);
    return;
  }
  // Nothing may unwind out of here: the interpreter is C and its frames would be skipped.
  GuardedCall("the script debugger's hook", [&] {
    if (ar->event == LUA_HOOKLINE)
      self->OnLine(L, ar);
    else if (ar->event == LUA_HOOKRET)
      self->OnReturn(L);
  });
}

void DebuggerService::OnLine(lua_State* L, lua_Debug* ar) {
  if (pausePending_ || channel_.pauseRequested.load()) return StopHere(L, "pause");
  switch (step_) {
    case Step::Into: return StopHere(L, "step");
    case Step::Over:
      if (L == stepState_ && Depth(L) <= stepDepth_) return StopHere(L, "step");
      break;
    case Step::Out:
      if (L == stepState_ && Depth(L) < stepDepth_) return StopHere(L, "step");
      break;
    case Step::None: break;
  }
  if (AtBreakpoint(L, ar)) StopHere(L, "breakpoint");
}

void DebuggerService::OnReturn(lua_State* L) {
  // Once the stepped function returns, the next line anywhere is the step's end: it may have been
  // called from the host, whose next call starts at the same depth.
  if ((step_ == Step::Over || step_ == Step::Out) && L == stepState_ && Depth(L) == stepDepth_) {
    step_ = Step::Into;
    UpdateHook();
  }
}

bool DebuggerService::AtBreakpoint(lua_State* L, lua_Debug* ar) {
  if (!breakpointLines_.count(ar->currentline)) return false;
  lua_getinfo(L, "S", ar);
  auto it = breakpoints_.find(ar->source);
  return it != breakpoints_.end() && it->second.count(ar->currentline);
}

void DebuggerService::StopHere(lua_State* L, const char* reason) {
  pausePending_ = false;
  channel_.pauseRequested.store(false);
  step_ = Step::None;
  ReleaseStepState();
  stopped_ = true;
  resume_ = false;
  inspector_.Begin(L, true);
  SendEvent("stopped", {{"reason", reason}, {"threadId", kThreadId}, {"allThreadsStopped", true}});
  while (!resume_) Handle(channel_.WaitPop());
  inspector_.Clear();
  stopped_ = false;
  UpdateHook();
}

// ---- requests (main thread) ----

void DebuggerService::TakeRequests() {
  while (auto request = channel_.TryPop()) Handle(*request);
  UpdateHook();
}

void DebuggerService::Handle(const DebuggerRequest& request) {
  // A request that fails past its own reply (the reply cannot be queued, say) ends alone; the
  // session and a stopped game's wait go on.
  GuardedCall("a script debugger request", [&] { Dispatch(request); });
}

void DebuggerService::Dispatch(const DebuggerRequest& request) {
  if (request.message.is_null()) {
    if (request.session == session_) Detach();
    return;
  }
  // Requests of a client that has gone are dropped; a new client's first request attaches it.
  if (request.session < session_) return;
  if (request.session != session_) {
    if (session_) Detach();
    session_ = request.session;
  }
  const nlohmann::json& m = request.message;
  if (TextArg(m, "type") != "request") return;
  std::string command = TextArg(m, "command");
  auto it = Handlers().find(command);
  if (it == Handlers().end()) return Respond(m, false, nullptr, "unsupported request '" + command + "'");
  if (!stopped_) inspector_.Begin(domain_.state(), false);
  nlohmann::json body = nlohmann::json::object();
  try {
    (this->*it->second)(ObjectArg(m, "arguments"), body);
  } catch (const std::exception& e) {
    return Respond(m, false, nullptr, e.what());
  }
  Respond(m, true, std::move(body), "");
  if (command == "initialize") SendEvent("initialized", nullptr);
  if (command == "disconnect") Detach();
}

void DebuggerService::Respond(const nlohmann::json& request, bool success, nlohmann::json body,
                              const std::string& message) {
  nlohmann::json r = {{"type", "response"},
                      {"request_seq", IntArg(request, "seq", 0)},
                      {"success", success},
                      {"command", TextArg(request, "command")}};
  if (!message.empty()) r["message"] = message;
  if (!body.is_null()) r["body"] = std::move(body);
  server_.Send(session_, std::move(r));
}

void DebuggerService::SendEvent(const std::string& event, nlohmann::json body) {
  nlohmann::json e = {{"type", "event"}, {"event", event}};
  if (!body.is_null()) e["body"] = std::move(body);
  server_.Send(session_, std::move(e));
}

bool DebuggerService::HookWanted() const {
  return session_ && configured_ && (!breakpoints_.empty() || step_ != Step::None || pausePending_);
}

void DebuggerService::UpdateHook() {
  if (!HookWanted()) {
    if (hooked_) lua_sethook(domain_.state(), nullptr, 0, 0);
    hooked_ = false;
    return;
  }
  int mask = LUA_MASKLINE;
  if (step_ == Step::Over || step_ == Step::Out) mask |= LUA_MASKRET;
  lua_State* L = domain_.state();
  if (!hooked_ || lua_gethookmask(L) != mask) HookRegisteredCoroutines(L, mask);
  lua_sethook(L, Hook, mask, 0);
  // Stepping inside a coroutine made before the client came needs the hook there too.
  if (stepState_ && stepState_ != domain_.state() && step_ != Step::None) lua_sethook(stepState_, Hook, mask, 0);
  hooked_ = true;
}

// Coroutines inherit the hook from the state that makes them; those made before it was set are found
// where the host keeps them (the engine's script routines hold theirs in the registry).
void DebuggerService::HookRegisteredCoroutines(lua_State* L, int mask) {
  if (!lua_checkstack(L, 3)) return;
  lua_pushnil(L);
  while (lua_next(L, LUA_REGISTRYINDEX)) {
    lua_State* co = lua_tothread(L, -1);
    if (co && co != L) lua_sethook(co, Hook, mask, 0);
    lua_pop(L, 1);
  }
}

void DebuggerService::Detach() {
  session_ = 0;
  configured_ = false;
  breakpoints_.clear();
  breakpointLines_.clear();
  step_ = Step::None;
  ReleaseStepState();
  pausePending_ = false;
  channel_.pauseRequested.store(false);
  resume_ = true;
  UpdateHook();
}

void DebuggerService::Resume(Step step) {
  if (step != Step::None && !stopped_) throw DebuggerRequestError("the script is not stopped");
  ReleaseStepState();
  step_ = step;
  if (step != Step::None) {
    stepState_ = inspector_.state();
    stepDepth_ = Depth(stepState_);
    if (stepState_ != domain_.state()) {
      lua_pushthread(stepState_);
      stepStateRef_ = luaL_ref(stepState_, LUA_REGISTRYINDEX);
    }
  }
  resume_ = true;
}

void DebuggerService::ReleaseStepState() {
  if (stepStateRef_ != LUA_NOREF) luaL_unref(domain_.state(), LUA_REGISTRYINDEX, stepStateRef_);
  stepStateRef_ = LUA_NOREF;
  stepState_ = nullptr;
  stepDepth_ = 0;
}

std::string DebuggerService::ChunkOf(const std::string& path) const {
  std::string want = Normal(path);
  for (auto& [chunk, source] : domain_.symbols().sources)
    if (Normal(source) == want) return chunk;
  return "";
}

const std::unordered_map<std::string, DebuggerService::Handler>& DebuggerService::Handlers() {
  static const std::unordered_map<std::string, Handler> handlers = {
      {"initialize", &DebuggerService::OnInitialize},
      {"attach", &DebuggerService::OnAttach},
      {"setBreakpoints", &DebuggerService::OnSetBreakpoints},
      {"configurationDone", &DebuggerService::OnConfigurationDone},
      {"threads", &DebuggerService::OnThreads},
      {"stackTrace", &DebuggerService::OnStackTrace},
      {"scopes", &DebuggerService::OnScopes},
      {"variables", &DebuggerService::OnVariables},
      {"evaluate", &DebuggerService::OnEvaluate},
      {"continue", &DebuggerService::OnContinue},
      {"next", &DebuggerService::OnNext},
      {"stepIn", &DebuggerService::OnStepIn},
      {"stepOut", &DebuggerService::OnStepOut},
      {"pause", &DebuggerService::OnPause},
      {"disconnect", &DebuggerService::OnDisconnect},
  };
  return handlers;
}

void DebuggerService::OnInitialize(const nlohmann::json&, nlohmann::json& body) {
  body = {{"supportsConfigurationDoneRequest", true},
          {"supportsEvaluateForHovers", true},
          {"supportsTerminateRequest", false},
          {"supportsSetVariable", false}};
}

void DebuggerService::OnAttach(const nlohmann::json&, nlohmann::json&) {}

// Breakpoints take effect from here, so a client's whole first set is in place before any stop.
void DebuggerService::OnConfigurationDone(const nlohmann::json&, nlohmann::json&) { configured_ = true; }

void DebuggerService::OnSetBreakpoints(const nlohmann::json& args, nlohmann::json& body) {
  std::string path = TextArg(ObjectArg(args, "source"), "path");
  std::string chunk = ChunkOf(path);
  std::set<int> lines;
  nlohmann::json result = nlohmann::json::array();
  auto list = args.find("breakpoints");
  if (list == args.end() || !list->is_array()) throw DebuggerRequestError("no breakpoints list");
  for (auto& bp : *list) {
    int line = IntArg(bp, "line", 0);
    nlohmann::json r = {{"verified", !chunk.empty() && line > 0}, {"line", line}};
    if (chunk.empty()) r["message"] = "no loaded script comes from this source";
    if (!chunk.empty() && line > 0) lines.insert(line);
    result.push_back(std::move(r));
  }
  if (!chunk.empty()) {
    for (int line : breakpoints_[chunk]) breakpointLines_.erase(breakpointLines_.find(line));
    breakpoints_.erase(chunk);
    if (!lines.empty()) {
      breakpointLines_.insert(lines.begin(), lines.end());
      breakpoints_[chunk] = std::move(lines);
    }
  }
  body = {{"breakpoints", result}};
}

void DebuggerService::OnThreads(const nlohmann::json&, nlohmann::json& body) {
  body = {{"threads", {{{"id", kThreadId}, {"name", "main"}}}}};
}

void DebuggerService::OnStackTrace(const nlohmann::json& args, nlohmann::json& body) {
  body = inspector_.StackTrace(IntArg(args, "startFrame", 0), IntArg(args, "levels", 0));
}

void DebuggerService::OnScopes(const nlohmann::json& args, nlohmann::json& body) {
  body = inspector_.Scopes(IntArg(args, "frameId", 0));
}

void DebuggerService::OnVariables(const nlohmann::json& args, nlohmann::json& body) {
  body = inspector_.Variables(IntArg(args, "variablesReference", 0));
}

void DebuggerService::OnEvaluate(const nlohmann::json& args, nlohmann::json& body) {
  body = inspector_.Evaluate(TextArg(args, "expression"), stopped_ ? IntArg(args, "frameId", 1) : 0);
}

void DebuggerService::OnContinue(const nlohmann::json&, nlohmann::json& body) {
  Resume(Step::None);
  body = {{"allThreadsContinued", true}};
}

void DebuggerService::OnNext(const nlohmann::json&, nlohmann::json&) { Resume(Step::Over); }

void DebuggerService::OnStepIn(const nlohmann::json&, nlohmann::json&) { Resume(Step::Into); }

void DebuggerService::OnStepOut(const nlohmann::json&, nlohmann::json&) { Resume(Step::Out); }

void DebuggerService::OnPause(const nlohmann::json&, nlohmann::json&) {
  // The network thread's early flag has done its part once the request itself is here.
  channel_.pauseRequested.store(false);
  if (!stopped_) pausePending_ = true;
}

void DebuggerService::OnDisconnect(const nlohmann::json&, nlohmann::json&) {}

}  // namespace engine
