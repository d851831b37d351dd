// The interpreter's debugger service: a Debug Adapter Protocol server on 127.0.0.1 that lets any
// standard debug client attach to the running logic, set breakpoints by source line, look at the
// stack, locals, upvalues and globals, step and continue. The host starts it when the assembly came
// with symbols; the symbol image maps chunk names to the source paths the client knows.
//
//   domain.LoadAssembly(image, symbols);
//   domain.debugger().Start(engine::DebuggerService::ConfiguredPort());   // "script_debugger_port"
//
// Threads: the network thread (DapServer) only frames and queues requests and writes replies. The
// main thread takes the requests before each entry call the domain makes, and, while the game is
// stopped at a breakpoint, waits for them inside the debug hook; every look at the interpreter
// happens there. The hook is set only while a client is attached (and has ended its configuration)
// and has a breakpoint, a step or a pause pending, so an unattached service costs one atomic load
// per entry call. Detaching, or the client going away, resumes the game.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/script/dap_server.h"
#include "engine/script/debugger_channel.h"
#include "engine/script/debugger_inspector.h"

struct lua_State;
struct lua_Debug;

namespace engine {

class AppDomain;

class DebuggerService {
 public:
  static constexpr int kDefaultPort = 56000;
  // The port setting "script_debugger_port" (56000 when absent); throws std::invalid_argument for
  // a value that is not a port.
  static int ConfiguredPort();

  explicit DebuggerService(AppDomain& domain);
  ~DebuggerService();
  DebuggerService(const DebuggerService&) = delete;
  DebuggerService& operator=(const DebuggerService&) = delete;

  // Listens on 127.0.0.1:`port` (0: a free port); throws std::runtime_error when it cannot. May run
  // on the loader's worker thread: requests are taken on the main thread only.
  void Start(int port);
  // Main thread: drops the client (the game resumes) and stops listening.
  void Stop();
  bool running() const { return server_.running(); }
  int port() const { return server_.port(); }

  // Main thread, outside the script: handles the requests that arrived. AppDomain::Invoke calls it
  // before each entry call, so requests are taken at least once a frame while the game runs.
  void ProcessRequests() {
    if (channel_.waiting()) TakeRequests();
  }

 private:
  enum class Step { None, Into, Over, Out };
  using Handler = void (DebuggerService::*)(const nlohmann::json& args, nlohmann::json& body);
  static const std::unordered_map<std::string, Handler>& Handlers();

  static void Hook(lua_State* L, lua_Debug* ar);
  void OnLine(lua_State* L, lua_Debug* ar);
  void OnReturn(lua_State* L);
  bool AtBreakpoint(lua_State* L, lua_Debug* ar);
  // Stops the game at the current line until a continue, a step or a detach.
  void StopHere(lua_State* L, const char* reason);
  void TakeRequests();
  void Handle(const DebuggerRequest& request);
  void Dispatch(const DebuggerRequest& request);
  void Respond(const nlohmann::json& request, bool success, nlohmann::json body, const std::string& message);
  void SendEvent(const std::string& event, nlohmann::json body);
  // Sets or clears the hook to what the client has asked for.
  void UpdateHook();
  bool HookWanted() const;
  static void HookRegisteredCoroutines(lua_State* L, int mask);
  void Detach();
  void Resume(Step step);
  // Lets go of the coroutine a step was begun in.
  void ReleaseStepState();
  std::string ChunkOf(const std::string& path) const;

  void OnInitialize(const nlohmann::json& args, nlohmann::json& body);
  void OnAttach(const nlohmann::json& args, nlohmann::json& body);
  void OnSetBreakpoints(const nlohmann::json& args, nlohmann::json& body);
  void OnConfigurationDone(const nlohmann::json& args, nlohmann::json& body);
  void OnThreads(const nlohmann::json& args, nlohmann::json& body);
  void OnStackTrace(const nlohmann::json& args, nlohmann::json& body);
  void OnScopes(const nlohmann::json& args, nlohmann::json& body);
  void OnVariables(const nlohmann::json& args, nlohmann::json& body);
  void OnEvaluate(const nlohmann::json& args, nlohmann::json& body);
  void OnContinue(const nlohmann::json& args, nlohmann::json& body);
  void OnNext(const nlohmann::json& args, nlohmann::json& body);
  void OnStepIn(const nlohmann::json& args, nlohmann::json& body);
  void OnStepOut(const nlohmann::json& args, nlohmann::json& body);
  void OnPause(const nlohmann::json& args, nlohmann::json& body);
  void OnDisconnect(const nlohmann::json& args, nlohmann::json& body);

  AppDomain& domain_;
  DebuggerChannel channel_;
  DapServer server_;
  DebuggerInspector inspector_;

  // Main thread only from here on.
  int session_ = 0;          // the client the replies go to; 0: none attached
  bool configured_ = false;  // the client has sent configurationDone
  bool hooked_ = false;      // the hook is set on the domain's state
  bool stopped_ = false;     // inside StopHere
  bool resume_ = false;      // StopHere returns after this request
  bool pausePending_ = false;
  Step step_ = Step::None;
  // The state a step was begun in; a coroutine is kept alive by `stepStateRef_` while the step
  // lasts, since the hook is set on it again whenever the requests change.
  lua_State* stepState_ = nullptr;
  int stepStateRef_ = -2;  // LUA_NOREF
  int stepDepth_ = 0;
  // Breakpoint lines by chunk name, and every such line for a quick first test.
  std::unordered_map<std::string, std::set<int>> breakpoints_;
  std::unordered_multiset<int> breakpointLines_;
};

}  // namespace engine
